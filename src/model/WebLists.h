#pragma once

#include <memory>
#include <vector>

class WebCard;
class WebMail;
class WebScheduledActivity;
class webTrProg;
class webVisit;

// The owning lists of the model, declared apart so that a header can name them
// without pulling in the classes.
namespace kiosk {
using ProgramList = std::vector<std::unique_ptr<webTrProg>>;
using VisitList = std::vector<std::unique_ptr<webVisit>>;
using MailList = std::vector<std::unique_ptr<WebMail>>;
using CardList = std::vector<std::unique_ptr<WebCard>>;
using BookingList = std::vector<std::unique_ptr<WebScheduledActivity>>;
// The classes of the schedule, in the same shape as a member's bookings.
using ScheduledActivityList = BookingList;
}
