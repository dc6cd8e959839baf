/*
 * Keeps one member's state and writes the member's JSON request bodies. A change of current
 * program is saved step by step: SetCurrentProgram marks the choice, NextProgramId hands out ids
 * until it returns 0, and BuildProgramJSON gives the body for an id. When a save fails,
 * AbandonProgramSave rewinds the walk and lists the programs to send again with
 * BuildStoredProgramJSON. The programs' own flags hold the choice, while current_program_id holds
 * what was last known; the two differ during a change, and the walk relies on that.
 */
#include "webPerson.h"

#include "ServerTime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Reads a membership time of day into `time`; says whether there is one.
bool ReadTimeOfDay(const QString &serverText, kiosk::DateTime &time)
{
    const std::optional<kiosk::DateTime> read = kiosk::ServerTimeOfDay(serverText);
    // A text without a time resets the field, so no earlier limit lingers. If the parse throws,
    // neither the time nor the caller's flag has been touched.
    time = read.value_or(kiosk::DateTime());
    return read.has_value();
}

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

QByteArray Text(const nlohmann::ordered_json &body)
{
    return QByteArray::fromStdString(body.dump());
}

}

// The membership's last day is the date written, in every time zone.
void webPerson::SetEndDate(const QString &serverText)
{
    end_date = kiosk::ServerCalendarDay(serverText);
}

void webPerson::SetStartTime(const QString &serverText)
{
    has_start_time = ReadTimeOfDay(serverText, start_time);
}

void webPerson::SetEndTime(const QString &serverText)
{
    has_end_time = ReadTimeOfDay(serverText, end_time);
}

void webPerson::SetLastVisit(std::unique_ptr<webVisit> visit)
{
    // Without this, GetFirstVisit would pass the new last visit off as the first one. A first
    // visit held on its own is not affected.
    first_visit_is_last_visit = false;
    last_visit = std::move(visit);
}

webVisit *webPerson::GetFirstVisit() const
{
    return first_visit_is_last_visit ? last_visit.get() : own_first_visit.get();
}

void webPerson::SetFirstVisit(std::unique_ptr<webVisit> visit)
{
    first_visit_is_last_visit = false;
    own_first_visit = std::move(visit);
}

void webPerson::SetFirstVisitToLastVisit()
{
    // A first visit is either owned here or shared with last_visit, not both; the flag stays false
    // when there is no last visit to share.
    own_first_visit.reset();
    first_visit_is_last_visit = last_visit != nullptr;
}

void webPerson::SetCurrentProgram(int programId)
{
    for (const auto &program : programs) {
        const bool chosen = program->GetId() == programId;
        program->SetCurrent(chosen);
        if (chosen) {
            // The comparison is with the last known id, which this method leaves alone;
            // NextProgramId moves it on. With 5 known, choosing 7 sets the flag, and choosing 5
            // again before the walk clears it.
            current_program_changed = current_program_id != programId;
            if (current_program_changed)
                program_cursor = 0;
        }
    }
}

// The program made current goes first: a walk cut short anywhere after it
// (the kiosk's end, a lost connection) leaves the server a current program,
// for a while perhaps the old one too, never none.
std::vector<std::size_t> webPerson::ProgramSaveOrder() const
{
    std::vector<std::size_t> order(programs.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The stable partition keeps list order within both groups: for ids 5, 7, 9 with 7 current,
    // the indices are 1, 0, 2.
    std::stable_partition(order.begin(), order.end(), [this](std::size_t i) { return programs[i]->IsCurrent(); });
    return order;
}

int webPerson::NextProgramId()
{
    // The order is worked out anew on each call, so the current flags must not change during a
    // walk, or a program could be skipped or sent twice.
    const std::vector<std::size_t> order = ProgramSaveOrder();
    if (program_cursor < 0 || std::size_t(program_cursor) >= order.size())
        return 0;
    // Must happen before the current program's id overwrites the old one below; AbandonProgramSave
    // needs the old id.
    if (program_cursor == 0)
        program_id_before_save = current_program_id;
    const webTrProg &program = *programs[order[std::size_t(program_cursor)]];
    if (program.IsCurrent())
        current_program_id = program.GetId();
    ++program_cursor;
    return program.GetId();
}

std::vector<int> webPerson::AbandonProgramSave()
{
    std::vector<int> changed;
    const std::vector<std::size_t> order = ProgramSaveOrder();
    // The cursor has already moved past the program whose save failed, so that one counts as sent.
    // The clamp keeps a negative cursor from turning into a huge unsigned number.
    const std::size_t sent = std::min(std::size_t(std::max(program_cursor, 0)), order.size());
    for (std::size_t i = 0; i < sent; ++i) {
        const webTrProg &program = *programs[order[i]];
        // Picks programs whose flag differs from the one before the walk. With 5 current before, 7
        // chosen and both sent, 7 and 5 are listed, then reordered to 5, 7; an untouched 9 is left
        // out.
        if (program.IsCurrent() != (program.GetId() == program_id_before_save))
            changed.push_back(program.GetId());
    }
    // Should the putting back stop half-way, the server keeps a current program.
    std::stable_partition(changed.begin(), changed.end(), [this](int id) { return id == program_id_before_save; });
    // BuildStoredProgramJSON compares with this id, so it has to be restored before the listed
    // programs are saved again. The programs' own flags still show the failed choice.
    current_program_id = program_id_before_save;
    program_cursor = 0;
    return changed;
}

int webPerson::GetCurrentProgramIndex() const
{
    const auto found = std::find_if(programs.begin(), programs.end(),
                                    [](const auto &program) { return program->IsCurrent(); });
    return found == programs.end() ? -1 : int(found - programs.begin());
}

const webTrProg *webPerson::GetCurrentProgram() const
{
    const int index = GetCurrentProgramIndex();
    return index < 0 ? nullptr : programs[std::size_t(index)].get();
}

std::vector<kiosk::ProgramListEntry> webPerson::GetProgramList() const
{
    std::vector<kiosk::ProgramListEntry> list;
    list.reserve(programs.size());
    for (const auto &program : programs)
        list.push_back({program->GetName(), program->GetId()});
    return list;
}

bool webPerson::FindProgramById(int programId) const
{
    return std::any_of(programs.begin(), programs.end(),
                       [programId](const auto &program) { return program->GetId() == programId; });
}

int webPerson::GetLastVisitSkipState() const
{
    if (!last_visit)
        return 0;
    const kiosk::ActivityList &activities = last_visit->GetActivities();
    const auto performed =
        std::count_if(activities.begin(), activities.end(),
                      [](const auto &activity) { return activity->GetStatus() != u"N"; });
    // Also catches an empty activity list, where the comparison below would find 0 equal to 0 and
    // report everything as performed.
    if (performed == 0)
        return 0;
    return std::size_t(performed) == activities.size() ? 2 : 1;
}

WebCard *webPerson::GetLoginCard() const
{
    for (const auto &card : cards) {
        if (card->GetId() == login_card_id)
            return card.get();
    }
    return nullptr;
}

void webPerson::RemoveCard(const QByteArray &rfidNumber)
{
    const auto found = std::find_if(cards.begin(), cards.end(), [&rfidNumber](const auto &card) {
        return card->GetRfidNumber() == rfidNumber;
    });
    // A pointer to this card obtained from GetLoginCard or FindCard is invalid after the erase.
    if (found != cards.end())
        cards.erase(found);
}

QByteArray webPerson::BuildMessageJSON(const QString &message) const
{
    nlohmann::ordered_json body;
    body["subject"] = "Kiosk send";
    body["body"] = Utf8(message);
    body["sender"] = id;
    body["recipient"] = personal_trainer;
    body["sent_at"] = Utf8(kiosk::UtcTimeText(kiosk::DateTime::Now()));
    body["moderation_status"] = "a";
    return Text(body);
}

QByteArray webPerson::BuildClassBookingJSON(int classId) const
{
    nlohmann::ordered_json body;
    body["active"] = true;
    body["user"] = id;
    body["available_scheduled_activity"] = classId;
    return Text(body);
}

namespace {

QByteArray VisitStartBody(const webTrProg *program, int user, const QString &comments)
{
    // Both visit starts pass GetCurrentProgram's result straight in, so the null case is settled
    // here for both.
    if (!program)
        return {};
    nlohmann::ordered_json body;
    body["comments"] = Utf8(comments);
    body["facility"] = program->GetFacility();
    body["current"] = true;
    body["login"] = Utf8(kiosk::UtcTimeText(kiosk::DateTime::Now()));
    body["training_program"] = program->GetId();
    body["user"] = user;
    body["visit_type"] = program->GetFastMode() ? 2 : 1;
    return Text(body);
}

}

QByteArray webPerson::BuildVisitStartJSON() const
{
    return VisitStartBody(GetCurrentProgram(), id,
                          QStringLiteral("Visit started with Kiosk"));
}

QByteArray webPerson::BuildVisitStartRatedJSON(int star, int percent) const
{
    // Star 4 and percent 80 end the comment with "Selected star:4. Percent:80".
    return VisitStartBody(GetCurrentProgram(), id,
                          QStringLiteral("Visit started with Kiosk. Selected star:%1. Percent:%2")
                              .arg(star)
                              .arg(percent));
}

QByteArray webPerson::BuildCardReleaseJSON() const
{
    nlohmann::ordered_json body;
    body["id"] = login_card_id;
    body["user"] = id;
    // Written out as a JSON null instead of leaving the key away, so the request names the field
    // it empties.
    body["rfid_number"] = nullptr;
    body["card_type"] = kiosk::CardRecordType::kRfidTemporary;
    return Text(body);
}

QByteArray webPerson::ProgramBody(int programId, bool storedFlag) const
{
    const auto found = std::find_if(programs.begin(), programs.end(), [programId](const auto &p) {
        return p->GetId() == programId;
    });
    if (found == programs.end())
        return {};
    const webTrProg &program = **found;
    nlohmann::ordered_json body;
    body["facility"] = program.GetFacility();
    // After an abandoned change from 5 to 7, program 7 is still flagged current itself, but the
    // stored variant writes false for 7 and true for 5.
    body["current"] = storedFlag ? programId == current_program_id : program.IsCurrent();
    body["user"] = id;
    body["training_category"] = program.GetTrainingCategory();
    body["name"] = Utf8(program.GetName());
    return Text(body);
}

QByteArray webPerson::BuildProgramJSON(int programId) const
{
    return ProgramBody(programId, false);
}

QByteArray webPerson::BuildStoredProgramJSON(int programId) const
{
    return ProgramBody(programId, true);
}

const WebCard *webPerson::FindCard(const QByteArray &rfidNumber) const
{
    const auto found = std::find_if(cards.begin(), cards.end(),
                                    [&](const auto &card) { return card->GetRfidNumber() == rfidNumber; });
    return found == cards.end() ? nullptr : found->get();
}
