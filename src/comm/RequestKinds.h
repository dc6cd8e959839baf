#pragma once

// Request kinds: each names one server request together with the worker that
// carries it, so two workers may use one number (1 is a look-up by card on the
// main worker and a load change on the upload worker; 7 is a login on the main
// worker and the visit history on the history worker). Every queued request
// carries its kind to its completion.

// Main worker (the version worker's request counts as a main-worker kind).
constexpr int REQ_AVAILABLE_ACTIVITIES = 0;
constexpr int REQ_USER_BY_CARD = 1;
constexpr int REQ_TRAINING_PROGRAMS = 2;
constexpr int REQ_LAST_VISIT = 3;
constexpr int REQ_ALL_VISITS = 4;
constexpr int REQ_MESSAGES = 5;
constexpr int REQ_PROGRAM_VISITS = 6;
constexpr int REQ_USER_BY_NAME = 7;
constexpr int REQ_TODAYS_PROGRAMS = 8;
constexpr int REQ_EQUIPMENTS = 65;
constexpr int REQ_ACTIVITY_IMAGE = 66;
constexpr int REQ_RESERVED_100 = 100;
constexpr int REQ_START_VISIT = 101;
constexpr int REQ_END_VISIT = 102;
constexpr int REQ_DELETE_CARD = 103;
constexpr int REQ_ASSIGN_CARD = 104;
constexpr int REQ_ASSIGN_CARD_START_VISIT = 105;
constexpr int REQ_UPDATE_MESSAGE = 106;
constexpr int REQ_SEND_MESSAGE = 107;
constexpr int REQ_REGISTER_USER = 108;
constexpr int REQ_SAVE_TRAINING_PROGRAM = 109;
constexpr int REQ_CREATE_TRAINING_PROGRAM = 110;
constexpr int REQ_TRAINING_TEMPLATES = 111;
constexpr int REQ_RESERVED_112 = 112;
constexpr int REQ_USER_WITH_PROFILE = 113;
constexpr int REQ_RESERVED_114 = 114;
constexpr int REQ_CONFIG = 120;
constexpr int REQ_CLASS_SCHEDULE = 121;
constexpr int REQ_BOOKINGS = 122;
constexpr int REQ_BOOK_CLASS = 130;
constexpr int REQ_CANCEL_BOOKING = 131;
constexpr int REQ_ASSIGN_CARD_RATED_VISIT = 140;
constexpr int REQ_START_RATED_VISIT = 141;
constexpr int REQ_RESERVED_142 = 142;
constexpr int REQ_TAGS = 143;
constexpr int REQ_VERSION = 999;
constexpr int REQ_EQUIPMENTS_AS_LOGGED = 1001;
constexpr int REQ_EMAIL_VISIT_COMPARISON = 1002;

// History worker.
constexpr int REQ_VISIT_HISTORY = 7;

// Card-user worker.
constexpr int REQ_SEND_VISIT_ACTIVITY = 714;
constexpr int REQ_RESERVED_715 = 715;
constexpr int REQ_CARD_USER = 776;
constexpr int REQ_UPLOAD_CARD_ACTIVITY = 777;
constexpr int REQ_CARD_USER_LAST_VISIT = 778;
constexpr int REQ_CARD_USER_VARIANT = 780;
// The visit end of the card-user chain: nothing follows its answer.
constexpr int REQ_CARD_USER_VISIT_END = 781;
// A page of the read's member's visits, read for the visit a read belongs to
// when her last visit began after it.
constexpr int REQ_CARD_USER_VISITS = 782;

// Picture worker.
constexpr int REQ_CLASS_PICTURE = 67;

// Card-owner worker.
constexpr int REQ_DELETE_OWNER_CARD = 703;
// Its result reads the other way round from the others: the kind says that
// another member holds the card, its negative that the card may be written.
constexpr int REQ_CARD_OWNER = 779;

// Upload worker.
constexpr int REQ_UPLOAD_LOAD_CHANGE = 1;
// The record of a card whose release is tried again ("mach-api/cards/" + its
// id + "/"): the release goes only while it names the release's member.
constexpr int REQ_RELEASED_CARD_RECORD = 1004;
