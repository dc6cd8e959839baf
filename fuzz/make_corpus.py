#!/usr/bin/env python3
"""Writes the seed corpora and the dictionaries of the fuzzers.

Each seed is the name of a reader, a line break and an answer that reader
reads: the fixture server's answers (tests/fixtures/server and demo), the
bodies its routes give, and a few answers that no fixture serves (member
records, messages). The dictionary holds the reader names, every JSON key
of the seeds and date texts at the date reader's edges.

The JSON parse fuzzer's seeds are the same answers without the reader name,
pretty-printed too, and texts at the edges where the two parses behind the
JSON adapter could part (numbers past 64 bits, deep nesting, repeated keys,
escapes); it shares the readers' dictionary.

The card fuzzer's seeds are card XML documents shaped as the kiosk writes
them, one per machine family with every field of its records; its dictionary
holds the element names, taken from the card sources.

The moments fuzzer's seeds are a selector byte (even: a header line, odd: a
moment the server wrote) and the rest: Date headers as servers send them and
at curl's edges, and moments with fractions of every length; its dictionary
holds pieces of both.

The confirmed results fuzzer's seeds are a selector byte (3: a card-result
entry, else even: a record, odd: a card image) and the rest: card-result
entries as the kiosk writes them, as earlier kiosks did and in wrong shapes;
records of a card's confirmed results as the kiosk writes them and in wrong
shapes, and card images whose strength and cardio exercises carry results
(filled as scripts/demo-card's workout fills them), one of them a whole card;
its dictionary holds the entry's and the record's keys and a digest.

Run it after changing the fixtures or the card format; the outputs are committed:

    python3 fuzz/make_corpus.py
"""

import base64
import glob
import hashlib
import importlib.machinery
import json
import os
import re
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")

# (reader, fixture files) pairs; a file's answer as the fixture server sends it.
FILE_SEEDS = [
    ("available-activities", "*/catalogues/available_activities.json"),
    ("equipments", "*/catalogues/equipments.json"),
    ("facility", "*/catalogues/facility.json"),
    ("templates", "*/catalogues/trainings_templates.json"),
    ("tags", "*/catalogues/tags_page*.json"),
    ("class-schedule", "*/classes/schedule.json"),
    ("bookings", "*/classes/bookings.json"),
    ("new-visit", "*/visits/started.json"),
    ("visit-history", "*/visits/history*.json"),
    ("visit-history", "server/kinds/*visits*.json"),
    ("card-user-visits", "*/visits/history*.json"),
    ("card-user-visits", "server/kinds/*visits*.json"),
    ("program-visits", "*/visits/history*.json"),
    ("program-visits", "server/kinds/*visits*.json"),
    ("last-visit", "*/visits/last_visit.json"),
    ("last-visit", "server/kinds/*last_visit.json"),
    ("card-user-visit", "server/kinds/*last_visit.json"),
    ("training-programs", "*/trainings/programs.json"),
    ("training-programs", "server/kinds/*programs.json"),
    ("todays-programs", "server/kinds/*programs.json"),
    ("user", "server/login/anna.json"),
    ("user", "server/login/bert.json"),
    ("card-user", "server/login/anna.json"),
    ("card-user-variant", "server/login/anna.json"),
    ("user-with-profile", "server/login/anna.json"),
    ("messages", "server/login/*_messages.json"),
    ("training-programs", "server/login/*_programs.json"),
    ("todays-programs", "server/login/*_todays_programs.json"),
    ("last-visit", "server/login/*_last_visit.json"),
    ("card-user-visit", "server/login/*_last_visit.json"),
    ("program-visits", "server/login/*_program_visits.json"),
]

# Route bodies of routes.json, by the route's method and path.
ROUTE_SEEDS = {
    ("GET", "mach-api/equipments/"): "facility",
    ("GET", "mach-api/config/"): "config",
    ("POST", "mach-api/v1/users/"): "registered-user",
    ("POST", "mach-api/cards/"): "card-ids",
    ("POST", "mach-api/trainings/"): "created-program",
    ("POST", "mach-api/scheduled_activities/"): "bookings",
}

USER = {"id": 12, "first_name": "Ann", "last_name": "Lee", "is_active": True, "is_staff": False,
        "membership": {"personal_trainer": 4, "end_date": "2030-06-01", "on_hold": False,
                       "start_time": "06:00:00", "end_time": "null", "visits_left": 5},
        "card": [{"card_type": 0, "id": 31, "rfid_number": "04A1B2C3", "expiry_date": "2030-01-01"}],
        "inbox_unread_count": 3,
        "profile": {"language": "fi", "welcome_name": "Annie", "gender": "F", "date_of_birth": "1990-01-02"},
        "physical_attributes": {"max_hr": 185}}
MESSAGES = [{"id": 1, "subject": "Hi", "body": "<b>x</b>", "sender_fullname": "Coach",
             "sent_at": "2021-03-04 10:20:30", "read_at": None}]
EXTRA_SEEDS = [
    ("user", [USER]),
    ("card-user", [USER]),
    ("card-user-variant", [USER]),
    ("user-with-profile", [USER]),
    ("registered-user", USER),
    ("messages", MESSAGES),
    ("card-ids", {"id": 4}),
    ("config", {"UNITS": "IMPERIAL", "DECIMALS": 1, "NEW_PERSON_LANGUAGE": "en",
                "CLIENT_PASSWORD_MIN_LENGTH": 6, "CLIENT_PASSWORD_UPPERCASE": True}),
]

DAY = re.compile(r"\{\{day[+-]?\d*\}\}")


def answer(path):
    with open(path, encoding="utf-8") as f:
        return json.loads(DAY.sub("2026-03-02", f.read()))


def program_activities(programs):
    for program in programs if isinstance(programs, list) else []:
        for activity in program.get("activities", []) or []:
            yield activity


def derived_seeds(reader, value):
    """Seeds that the answers of one reader give to others."""
    if reader == "training-programs":
        for program in value if isinstance(value, list) else []:
            yield "created-program", program
        for activity in program_activities(value):
            if "settings" in activity and isinstance(activity["settings"], dict) and "steps" in activity["settings"]:
                yield "ergometer", activity["settings"]
    if reader in ("visit-history", "program-visits") and isinstance(value, dict):
        yield "all-visits", value.get("results", [])


def seeds():
    for reader, pattern in FILE_SEEDS:
        for path in sorted(glob.glob(os.path.join(FIXTURES, pattern))):
            value = answer(path)
            yield reader, value
            yield from derived_seeds(reader, value)
    for path in sorted(glob.glob(os.path.join(FIXTURES, "*", "routes.json"))):
        for route in answer(path):
            reader = ROUTE_SEEDS.get((route.get("method", "GET"), route["path"]))
            if reader and "body" in route:
                yield reader, route["body"]
    yield from EXTRA_SEEDS


def keys(value, into):
    if isinstance(value, dict):
        for key, member in value.items():
            into.add(key)
            keys(member, into)
    elif isinstance(value, list):
        for element in value:
            keys(element, into)


# Date and time texts at the edges of the date reader: long years, signs, times
# in a summer-time gap or fold, fractions and day markers, so that mutations of
# the seeds' dates reach the reader's limits.
DATE_TOKENS = [
    '"300000000-01-01"', '"10000-01-01"', '"9999-12-31"', '"0001-01-01"', '"0000-00-00"',
    '"-2020-01-01"', '"+2020-06-12"', '"2020-02-30"', '"2021-03-28T03:30:00Z"',
    '"2021-03-14T02:30:00"', '"2021-10-31 03:30:00"', '"2020-06-12T23:59:59,9999999999"',
    '"2020-06-12T"', '"12:00 AM"', '"12:00 PM"', '"24:00"', '"0"', '"null"',
    "999999999", "-", ":", ",", "T", "Z", "+00:00",
]


def dictionary_entry(text):
    """A libFuzzer dictionary entry: printable ASCII as is, other bytes as \\xNN."""
    body = "".join(chr(b) if 32 <= b < 127 and chr(b) not in '\\"' else "\\x%02X" % b
                   for b in text.encode("utf-8"))
    return '"' + body + '"\n'


CARD_SOURCES = [os.path.join(HERE, "..", "src", "card", name)
                for name in ("CardAreaLayout.cpp", "CardAreaEncoder.cpp")]
CARD_STRUCTURE = ["VekSmartCard", "CardHeader", "ExercisesFAT", "Exercise", "OtherSections",
                  "Instruction", "ver", "Name", "ExerciseName"]
HEADER = ("<CardID>U4711</CardID><CardType>0</CardType><MemberName>Anna Virtanen</MemberName>"
          "<Sex>F</Sex><DateOfBirthDay>2</DateOfBirthDay><DateOfBirthMonth>1</DateOfBirthMonth>"
          "<DateOfBirthYear>1990</DateOfBirthYear><Weight>70000</Weight><Height>170</Height>"
          "<MaxHR>185</MaxHR><FastMode>0</FastMode>")


def card_names():
    """The quoted names of the card sources: areas, records and fields."""
    names = set()
    for path in CARD_SOURCES:
        with open(path, encoding="utf-8") as f:
            names.update(re.findall(r'"([A-Z][A-Za-z0-9]+)"', f.read()))
    return sorted(names | set(CARD_STRUCTURE))


def card_tables(text):
    """The field names of each FieldRule table and constant of the layout source."""
    tables = {}
    for name, value in re.findall(r"constexpr FieldRule (k\w+) = (?:Checked|Field)\(\"(\w+)\"", text):
        tables[name] = [value]
    for name, body in re.findall(r"constexpr FieldRule (k\w+)\[\] = \{(.*?)\};", text, re.S):
        fields = []
        for token in re.findall(r'(?:Field|Checked)\("(\w+)"|\{"(\w+)", \d|\b(k\w+)\b', body):
            fields += [token[0] or token[1]] if (token[0] or token[1]) else tables.get(token[2], [])
        tables[name] = fields
    return tables


def card_areas():
    """(area, its own fields, record, the record's fields) of the area table, in its order."""
    with open(CARD_SOURCES[0], encoding="utf-8") as f:
        text = f.read()
    tables = card_tables(text)
    areas = []
    for area, rest in re.findall(r'^\s*\{"(\w+Area)", A::\w+, (.*)$', text, re.M):
        record = re.search(r'(?:Sets|Points)\("(\w+)", \d+, (k\w+)\)|\{"(\w+)", \d+, \d+, L::\w+, (k\w+)\}', rest)
        own = rest[:record.start()] if record else rest
        fields = [f for table in re.findall(r"\bk\w+\b", own) for f in tables.get(table, [])]
        if area == "InstructionsArea":
            fields = ["Instruction"]
        if record:
            areas.append((area, fields, record.group(1) or record.group(3), tables[record.group(2) or record.group(4)]))
        else:
            areas.append((area, fields, None, []))
    return areas


def card_document(exercises):
    """exercises: (name, sets, areas xml) triples."""
    fat = "".join("<Exercise Name='%s'><ExerciseTypeID>1</ExerciseTypeID><MachineID>2</MachineID>"
                  "<ManufactureID>1</ManufactureID><MachineMode>0</MachineMode>"
                  "<NumberOfSets>%d</NumberOfSets><NumberOfPerformedSets>0</NumberOfPerformedSets>"
                  "<Status>0</Status></Exercise>" % (name, sets) for name, sets, _ in exercises)
    areas = "".join(xml for _, _, xml in exercises)
    return ("<?xml version='1.0'?><VekSmartCard ver='1.17'><CardHeader>%s<NumberOfExercises>%d"
            "</NumberOfExercises></CardHeader><ExercisesFAT>%s</ExercisesFAT><OtherSections>%s"
            "</OtherSections></VekSmartCard>" % (HEADER, len(exercises), fat, areas))


def card_seeds():
    def elements(fields):
        return "".join("<%s>%d</%s>" % (f, 2 if f == "PointsOfMeasurement" else 1, f) for f in fields)

    families = {}
    for area, fields, record, record_fields in card_areas():
        family = re.sub(r"(Parameters|Sets|Results|SimpleResults|MazeSets|ChaseSets|StaticPatternSets|"
                        r"TennisSets|WeightSets|StepperSets)?Area$", "", area) or "Instructions"
        content = elements(fields)
        if record:
            content += ("<%s>%s</%s>" % (record, elements(record_fields), record)) * 2
        if area == "VekPowerResultsArea":
            content = content.replace("</VekPowerResultSet>", "<VekPowerResultRep><PerformedLoad>1</PerformedLoad>"
                                      "<PerformedPower>1</PerformedPower></VekPowerResultRep></VekPowerResultSet>")
        families.setdefault(family, []).append(
            "<%s ExerciseName='%s'>%s</%s>" % (area, family, content, area))
    instruction = "<InstructionsArea ExerciseName='%s'><Instruction>Keep the back straight</Instruction></InstructionsArea>"
    vek = ("<VekParametersArea ExerciseName='%s'><Units>1</Units><TimeBetweenSets>60</TimeBetweenSets>"
           "</VekParametersArea><VekSetsArea ExerciseName='%s'>" + "<VekSet><Load>40</Load><Repetitions>12"
           "</Repetitions><TargetHR>0</TargetHR></VekSet>" * 3 + "</VekSetsArea><VekResultsArea ExerciseName='%s'/>")
    yield "writer-vek", card_document([(n, 3, vek % (n, n, n) + instruction % n) for n in ("Leg press", "Row", "Chest press")])
    for family, areas in families.items():
        if family != "Instructions":
            yield "family-" + family, card_document([(family, 2, "".join(areas) + instruction % family)])


def write_card_corpus():
    corpus = os.path.join(HERE, "card_corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    for name, text in card_seeds():
        with open(os.path.join(corpus, name + ".xml"), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(HERE, "card.dict"), "w", encoding="utf-8") as f:
        f.write("# Element and attribute names of the card XML; written by make_corpus.py.\n")
        for name in card_names():
            f.write(dictionary_entry("<" + name + ">"))
            f.write(dictionary_entry("</" + name + ">"))


DIGEST = "0123456789abcdef0123456789abcdef"
RECORD = "\x00"
IMAGE = "\x01"
ENTRY = "\x03"
CONFIRMED_RECORDS = [
    {"results": []},
    {"results": [{"exercise": 1, "digest": DIGEST}]},
    {"results": [{"exercise": 0, "digest": DIGEST}, {"exercise": 2, "digest": DIGEST[::-1]},
                 {"exercise": 219, "digest": DIGEST}]},
    {"results": [{"exercise": -1, "digest": ""}, {"exercise": 4294967296, "digest": "\u00e4\ud83d\ude00"}]},
    {"results": [{"exercise": "1", "digest": DIGEST}]},
    {"results": [{"exercise": 1.5, "digest": 7}]},
    {"results": {"exercise": 1}},
    [{"exercise": 1, "digest": DIGEST}],
]


def demo_card():
    """scripts/demo-card as a module: its workout fills a card's results."""
    path = os.path.join(HERE, "..", "scripts", "demo-card")
    return importlib.machinery.SourceFileLoader("demo_card", path).load_module()


def card_image(version, exercises):
    """A card image (bytes) of (maker, planned sets, parameters length, results length) exercises,
    its areas packed after the table as the kiosk packs them."""
    header, entry_size = 61, 74
    image = bytearray(16384)
    image[0:2] = bytes(version)
    image[2:7] = b"U\x01\x00\x00\x00"
    image[8:13] = b"Maija"
    image[60] = len(exercises)
    area = header + entry_size * len(exercises)
    for index, (maker, planned, parameters, results) in enumerate(exercises):
        entry = header + entry_size * index
        image[entry:entry + 8] = b"Exercise"
        image[entry + 50] = 1 if maker == 1 else 26
        image[entry + 51] = index + 1
        image[entry + 53] = maker
        image[entry + 55] = planned
        for kind, length in enumerate((parameters, 4 * planned, results, 0)):
            image[entry + 58 + 4 * kind:entry + 60 + 4 * kind] = area.to_bytes(2, "little")
            image[entry + 60 + 4 * kind:entry + 62 + 4 * kind] = length.to_bytes(2, "little")
            if kind == 1:
                for k in range(planned):
                    image[area + 4 * k:area + 4 * k + 3] = bytes([40 + k, 0, 12])
            if kind == 0 and length >= 3:
                image[area + 1:area + 3] = (2).to_bytes(2, "little")
            area += length
    image[58:60] = area.to_bytes(2, "little")
    return image, area


def card_image_seeds():
    workout = demo_card().workout
    for name, version, exercises in [
            ("strength", (1, 17), [(1, 3, 0, 32), (1, 2, 0, 24), (1, 1, 0, 16)]),
            ("strength-without-times", (1, 12), [(1, 3, 0, 24)]),
            ("strength-and-cardio", (1, 17), [(1, 2, 0, 24), (5, 0, 8, 64)])]:
        image, used = card_image(version, exercises)
        workout(image, 1767225600)
        for index, (maker, _, _, results) in enumerate(exercises):
            entry = 61 + 74 * index
            if maker == 5:
                image[entry + 57] = 1
                start = int.from_bytes(image[entry + 66:entry + 68], "little")
                image[start:start + results] = bytes(range(1, results + 1))
        yield name, bytes(image[:used])
    # A card filled almost to its end, given whole (16,384 bytes): libFuzzer
    # mutates inputs as long as its longest seed from the start, where it
    # would take far longer than a run to grow a short one past 4 KB.
    image, _ = card_image((1, 17), [(1, 3, 0, 32)] * 130)
    workout(image, 1767225600)
    yield "whole-card", bytes(image)


ENTRY_KEYS = ('"serial"', '"member"', '"keptNumber"', '"read"', '"readOnServers"', '"clockOffsets"', '"image"',
              '"state"', '"pending"', '"done"', '"dropped"', '"confirmed"', '"refused"', '"status"', '"uploads"',
              '"planned"', '"server"', '"path"', '"body"', '"visit"', '"id"', '"ended"', '"atRead"', '"cleaned"',
              '"results of an earlier read of its card"')


def entry_seeds():
    """Card-result entries: a read as the kiosk keeps it (with its number in the outbox's count of kept
    reads), one planned with its visit, one whose owner was noted with no visit of hers (visit id 0),
    one that waited across a clean-up of its card (a note of an earlier read's results in its dropped
    list), one an earlier kiosk wrote (an offset to its clock, no mark of a plan, no number), one it
    wrote with another member's visit than its card names (a home screen's, or a card login's), one whose
    plan names exercises its card does not hold, a record of an uncleaned read, lists written as
    scalars, odd shapes (a number of the count out of range among them)."""
    image = base64.b64encode(dict(card_image_seeds())["strength"]).decode()
    read = {"serial": "0A1B2C3D", "member": "42", "keptNumber": 7, "read": "2026-01-01T08:00:00.000Z",
            "readOnServers": {"gym.example": 1767254400000}, "image": image, "state": "pending",
            "confirmed": [], "dropped": [], "uploads": []}
    yield "read", read
    yield "planned", {**read, "confirmed": [0], "dropped": ["exercise 2: not performed"],
                      "refused": [{"exercise": 1, "status": 404}],
                      "uploads": [{"exercise": 0, "path": "11/", "body": "{}"}, {"exercise": 1, "path": "12/", "body": "{}"}],
                      "planned": True, "server": "gym.example",
                      "visit": {"id": 500, "member": 42, "server": "gym.example", "ended": True}, "cleaned": False}
    yield "owner-without-visit", {**read, "visit": {"id": 0, "member": 43, "server": "gym.example", "ended": False}}
    yield "stay-at-read", {**read, "visit": {"id": 0, "member": 42, "server": "gym.example", "ended": False,
                                             "atRead": True}}
    yield "earlier-reads", {**read, "keptNumber": 8, "cleaned": True,
                            "dropped": ["exercise 1: results of an earlier read of its card",
                                        "exercise 2: no matching exercise"],
                            "uploads": [{"exercise": 0, "path": "11/", "body": "{}"},
                                        {"exercise": 1, "path": "12/", "body": "{}"}], "planned": True}
    earlier = {key: value for key, value in read.items() if key not in ("readOnServers", "keptNumber")}
    yield "earlier", {**earlier, "clockOffsets": {"gym.example:443": -120000},
                      "uploads": [{"exercise": 0, "path": "11/", "body": "{}"}]}
    yield "earlier-stay", {**earlier, "member": "43",
                           "visit": {"id": 500, "member": 42, "server": "gym.example", "ended": False}}
    yield "uncleaned", {"serial": "0A1B2C3D", "read": "2026-01-01T08:00:00.000Z", "state": "done", "cleaned": False}
    yield "stray-uploads", {**earlier, "uploads": [{"exercise": -1, "path": "10/", "body": "{}"},
                                                   {"exercise": 0, "path": "11/", "body": "{}"},
                                                   {"exercise": 99, "path": "99/", "body": "{}"}]}
    yield "scalar-lists", {**read, "state": "done", "refused": 404, "dropped": "no card user", "confirmed": {"0": 1}}
    yield "odd", {"state": "pending", "confirmed": "1", "dropped": 7, "refused": [1], "planned": "yes",
                  "uploads": [3, {"exercise": "1"}, {"exercise": 2, "body": 5}], "visit": [500],
                  "readOnServers": [], "image": 12, "keptNumber": -9223372036854775809}


def write_confirmed_corpus():
    corpus = os.path.join(HERE, "confirmed_corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    texts = [RECORD + json.dumps(record, separators=(",", ":")) for record in CONFIRMED_RECORDS]
    texts += [RECORD + '{"results":[{"exercise":1,"digest":"' + DIGEST + '"}', RECORD + "\xff\xfe{}"]
    seeds = [("record-" + hashlib.sha1(text.encode("latin-1")).hexdigest()[:12], text.encode("latin-1"))
             for text in texts]
    seeds += [("image-" + name, IMAGE.encode() + image) for name, image in card_image_seeds()]
    seeds += [("entry-" + name, (ENTRY + json.dumps(entry, separators=(",", ":"))).encode())
              for name, entry in entry_seeds()]
    for name, data in seeds:
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)
    with open(os.path.join(HERE, "confirmed.dict"), "w", encoding="utf-8") as f:
        f.write("# The keys of a card-result entry and of a card's confirmed results record, and a digest; written by make_corpus.py.\n")
        for token in ('"results"', '"exercise"', '"digest"', '"' + DIGEST + '"', "4294967296", "-2147483649",
                      *ENTRY_KEYS):
            f.write(dictionary_entry(token))


# Texts where a fast parse could read otherwise than the JSON library.
JSON_EDGE_SEEDS = [
    '[9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551615]',
    '[18446744073709551616,-9223372036854775809,123456789012345678901234567890,-0,0.0,-0.0]',
    '[1e308,4.9e-324,2.2250738585072014e-308,1E+2,1e-7,1e400,1.0000000000000002]',
    '{"a":1,"b":2,"a":{"x":3},"a":[4]}',
    '{"":1,"":2,"a\\u0000b":3}',
    '{"s":"\\ud83d\\ude00\\u00e4\\t\\"\\\\\\/","raw":"\u00e4\u20ac"}',
    '"\\ud800"',
    '\ufeff[1]',
    ' \n\t{ "a" : [ 1 , 2 ] } \r\n',
    '[' * 1100 + ']' * 1100,
    '{"d":' * 1100 + 'null' + '}' * 1100,
    'null& ',
]


def write_json_corpus(answers):
    corpus = os.path.join(HERE, "json_corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    texts = set(JSON_EDGE_SEEDS)
    for value in answers:
        texts.add(json.dumps(value, ensure_ascii=False, separators=(",", ":")))
        texts.add(json.dumps(value, ensure_ascii=True, indent=1))
    for text in texts:
        data = text.encode("utf-8")
        with open(os.path.join(corpus, hashlib.sha1(data).hexdigest()[:12]), "wb") as f:
            f.write(data)


# Date header lines as servers send them and at curl's edges (far years, two-
# digit years, zones, no zone), each after the byte that chooses a header line.
DATE_HEADERS = [
    "Date: Tue, 15 Nov 1994 08:12:31 GMT", "date: Sunday, 06-Nov-94 08:49:37 GMT",
    "DATE:   Sun Nov  6 08:49:37 1994", "Date: Fri, 31 Dec 9999 23:59:59 GMT",
    "Date: Sat, 01 Jan 10000 00:00:00 GMT", "Date: Mon, 01 Jan 2147483647 00:00:00 GMT",
    "Date: Mon, 01 Jan 0001 00:00:00 GMT", "Date: Thu, 01 Jan 1970 00:00:00 +0100",
    "Date: 2024-05-15T09:15:30Z", "Date:", "Date: never", "Dated: Tue, 15 Nov 1994 08:12:31 GMT",
]
# Moments as servers write them, each after the byte that chooses a moment.
MOMENTS = [
    "2024-05-15T09:15:38.Z", "2024-05-15T09:15:38.1234567890Z", "2024-05-15T09:15:38,25",
    "2024-05-15 09:15:38,", "2024-05-15T09:15:38.850+03:00", "2024-05-15", "07:30:00,250",
    "7:30 PM", "9999-12-31T23:59:59.9999Z", "2024-05-15T09:15:38.", "null",
]
MOMENT_TOKENS = ["Date: ", "GMT", "+0000", "-1200", "2147483647", "10000", ".", ",", "Z", ":", "T", " "]


def write_moments_corpus():
    corpus = os.path.join(HERE, "moments_corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    seeds = [b"\x00" + text.encode() for text in DATE_HEADERS] + [b"\x01" + text.encode() for text in MOMENTS]
    for data in seeds:
        with open(os.path.join(corpus, hashlib.sha1(data).hexdigest()[:12]), "wb") as f:
            f.write(data)
    with open(os.path.join(HERE, "moments.dict"), "w", encoding="utf-8") as f:
        f.write("# Pieces of Date headers and of the server's moments; written by make_corpus.py.\n")
        for token in MOMENT_TOKENS:
            f.write(dictionary_entry(token))


def main():
    write_card_corpus()
    write_confirmed_corpus()
    write_moments_corpus()
    corpus = os.path.join(HERE, "corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    names, found, answers = set(), set(), []
    for reader, value in seeds():
        answers.append(value)
        text = (reader + "\n" + json.dumps(value, ensure_ascii=False, separators=(",", ":"))).encode("utf-8")
        digest = hashlib.sha1(text).hexdigest()[:12]
        with open(os.path.join(corpus, reader + "-" + digest), "wb") as f:
            f.write(text)
        names.add(reader)
        keys(value, found)
    with open(os.path.join(HERE, "readers.dict"), "w", encoding="utf-8") as f:
        f.write("# Reader names, the JSON keys of the seeds and date texts; written by make_corpus.py.\n")
        for name in sorted(names):
            f.write(dictionary_entry(name + "\n"))
        for key in sorted(found):
            f.write(dictionary_entry(json.dumps(key, ensure_ascii=False)))
        for token in DATE_TOKENS:
            f.write(dictionary_entry(token))
    write_json_corpus(answers)


if __name__ == "__main__":
    main()
