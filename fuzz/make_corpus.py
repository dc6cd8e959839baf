#!/usr/bin/env python3
"""Writes the seed corpus and the dictionary of the readers' fuzzer.

Each seed is the name of a reader, a line break and an answer that reader
reads: the fixture server's answers (tests/fixtures/server and demo), the
bodies its routes give, and a few answers that no fixture serves (member
records, messages). The dictionary holds the reader names, every JSON key
of the seeds and date texts at the date reader's edges. Run it after changing the fixtures; the outputs are committed:

    python3 fuzz/make_corpus.py
"""

import glob
import hashlib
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


def main():
    corpus = os.path.join(HERE, "corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    names, found = set(), set()
    for reader, value in seeds():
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


if __name__ == "__main__":
    main()
