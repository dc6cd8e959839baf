/*
 * Turns value events into the flat arrays of a JsonStore. Each value goes through add(), which
 * appends its node, gives it the name left by key() and lists it in m_pending under the innermost
 * open container. close() then moves that container's run to childList. Events must come in
 * document order, with key() before each member's value and a close() for each open().
 */
#include "JsonStoreBuilder.h"

#include "JsonNode.h"

namespace kiosk {

namespace {

// A cheap spread of names over the recent-names slots.
std::size_t RecentSlot(std::string_view name)
{
    if (name.empty())
        return 0;
    // "id" gives (2 * 31 + 105 * 7 + 100) % 256 = 129. Names may share a slot, since internKey()
    // compares the whole name.
    return (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7
            + static_cast<unsigned char>(name.back())) % 256;
}

// Where the text lands in the arena.
JsonStore::Span Append(std::string &arena, std::string_view text)
{
    // Spans hold 32-bit offsets, so the arena must stay below that range.
    if (arena.size() + text.size() >= UINT32_MAX)
        throw JsonError(QStringLiteral("JSON: the document is too large"));
    const JsonStore::Span span{static_cast<std::uint32_t>(arena.size()), static_cast<std::uint32_t>(text.size())};
    arena.append(text);
    return span;
}

}

JsonStoreBuilder::JsonStoreBuilder(JsonStore &store) : m_store(store)
{
    m_recentKeys.fill(JsonStore::kNoKey);
}

void JsonStoreBuilder::addBoolean(bool value)
{
    JsonStore::Node node;
    node.kind = JsonKind::Boolean;
    node.integer = value ? 1 : 0;
    add(node);
}

void JsonStoreBuilder::addInteger(std::int64_t value)
{
    // Sends 5 to an Unsigned node, so Integer nodes made here are always negative.
    if (value >= 0)
        return addUnsigned(static_cast<std::uint64_t>(value));
    JsonStore::Node node;
    node.kind = JsonKind::Integer;
    node.integer = value;
    add(node);
}

void JsonStoreBuilder::addUnsigned(std::uint64_t value)
{
    JsonStore::Node node;
    node.kind = JsonKind::Unsigned;
    node.unsignedInteger = value;
    add(node);
}

void JsonStoreBuilder::addFloat(double value)
{
    JsonStore::Node node;
    node.kind = JsonKind::Float;
    node.number = value;
    add(node);
}

void JsonStoreBuilder::addString(std::string_view value)
{
    JsonStore::Node node;
    node.kind = JsonKind::String;
    node.text = Append(m_store.text, value);
    add(node);
}

void JsonStoreBuilder::open(JsonKind kind)
{
    JsonStore::Node node;
    node.kind = kind;
    node.children = JsonStore::Span{0, 0};
    const auto index = static_cast<std::uint32_t>(m_store.nodes.size());
    add(node);
    // The pending size is read after add(), which may have listed this container under its parent;
    // read earlier, it would make the container its own child.
    m_open.push_back(OpenContainer{index, static_cast<std::uint32_t>(m_pending.size()), 0});
}

void JsonStoreBuilder::key(std::string_view name)
{
    m_key = internKey(name);
    OpenContainer &object = m_open.back();
    // Ids 1 and 65 share a bit, so a set bit only means a possible repeat and the scan below
    // decides.
    const std::uint64_t bit = std::uint64_t{1} << (m_key % 64);
    if (!(object.namesSeen & bit)) {
        object.namesSeen |= bit;
        return;
    }
    for (auto slot = object.firstPending; slot < m_pending.size(); ++slot) {
        if (m_store.nodes[m_pending[slot]].key == m_key) {
            m_replacedSlot = slot;
            break;
        }
    }
}

void JsonStoreBuilder::close()
{
    const OpenContainer container = m_open.back();
    m_open.pop_back();
    const auto begin = m_pending.begin() + container.firstPending;
    // For [1,[2,3]] the inner array closes first and takes childList 0 and 1; the outer one then
    // takes 2 and 3.
    m_store.nodes[container.node].children = JsonStore::Span{static_cast<std::uint32_t>(m_store.childList.size()),
                                                             static_cast<std::uint32_t>(m_pending.end() - begin)};
    m_store.childList.insert(m_store.childList.end(), begin, m_pending.end());
    m_pending.erase(begin, m_pending.end());
}

void JsonStoreBuilder::add(JsonStore::Node node)
{
    if (m_store.nodes.size() >= JsonStore::kNoKey)
        throw JsonError(QStringLiteral("JSON: the document is too large"));
    const auto index = static_cast<std::uint32_t>(m_store.nodes.size());
    node.key = m_key;
    m_store.nodes.push_back(node);
    // In {"a":1,"b":2,"a":3} node 3 takes the slot of node 1, which stays in nodes but in no child
    // list. The root is listed nowhere.
    if (m_replacedSlot != UINT32_MAX)
        m_pending[m_replacedSlot] = index;
    else if (!m_open.empty())
        m_pending.push_back(index);
    // A name serves one value only; a container has taken its own before its children arrive.
    m_key = JsonStore::kNoKey;
    m_replacedSlot = UINT32_MAX;
}

std::uint32_t JsonStoreBuilder::internKey(std::string_view name)
{
    std::uint32_t &recent = m_recentKeys[RecentSlot(name)];
    if (recent != JsonStore::kNoKey && JsonStore::sameName(m_store.nameOf(recent), name))
        return recent;
    const auto found = m_keyIds.find(name);
    if (found != m_keyIds.end())
        return recent = found->second;
    const auto id = static_cast<std::uint32_t>(m_store.keys.size());
    m_store.keys.push_back(Append(m_store.keyText, name));
    m_keyIds.emplace(std::string(name), id);
    return recent = id;
}

}
