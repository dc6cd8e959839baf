#pragma once

#include "WebCard.h"
#include "WebLists.h"
#include "WebMail.h"
#include "WebScheduledActivity.h"
#include "webTrProg.h"
#include "webVisit.h"
#include "platform/DateTime.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace kiosk {

// One line of the program choice: the program's name and id.
struct ProgramListEntry
{
    QString name;
    int id = 0;
};
}

// One member as the server's users/ answers describe it: the member logged in
// at the kiosk, or the owner of a card the card workers look up. Owns what the
// kiosk loads for the member: programs, visits, messages, cards and bookings.
// GUI thread only.
class webPerson
{
public:
    webPerson() = default;
    webPerson(const webPerson &) = delete;
    webPerson &operator=(const webPerson &) = delete;

    QString GetFirstName() const { return first_name; }
    void SetFirstName(const QString &value) { first_name = value; }
    QString GetLastName() const { return last_name; }
    void SetLastName(const QString &value) { last_name = value; }
    // The name to greet the member with; written to the card.
    QString GetWelcomeName() const { return welcome_name; }
    void SetWelcomeName(const QString &value) { welcome_name = value; }
    // As the server sends it.
    void SetDateOfBirth(const QString &value) { date_of_birth = value; }
    // Sent as "user" in request bodies; written to the card as card id.
    int GetId() const { return id; }
    void SetId(int value) { id = value; }
    bool IsActive() const { return is_active; }
    void SetActive(bool value) { is_active = value; }

    // Membership end in local time, 0 when none; read from the server's UTC text
    // (throws kiosk::KioskError for a text that is no date and time).
    kiosk::DateTime GetEndDate() const { return end_date; }
    void SetEndDate(const QString &serverText);
    bool IsOnHold() const { return on_hold; }
    void SetOnHold(bool value) { on_hold = value; }
    // Times of day the membership admits, as the server writes them ("null" or
    // empty: none, 0). Throws kiosk::KioskError for a text that is no time.
    bool HasStartTime() const { return has_start_time; }
    kiosk::DateTime GetStartTime() const { return start_time; }
    void SetStartTime(const QString &serverText);
    bool HasEndTime() const { return has_end_time; }
    kiosk::DateTime GetEndTime() const { return end_time; }
    void SetEndTime(const QString &serverText);
    // -1: no limit.
    int GetVisitsLeft() const { return visits_left; }
    void SetVisitsLeft(int value) { visits_left = value; }

    // Id of the program last known to be current.
    int GetCurrentProgramId() const { return current_program_id; }
    void SetCurrentProgramId(int value) { current_program_id = value; }
    bool IsCurrentProgramChanged() const { return current_program_changed; }
    // Id of the card record the member logged in with (0: no card).
    int GetCardId() const { return login_card_id; }
    void SetCardId(int value) { login_card_id = value; }
    // Member id of the personal trainer, who receives the member's messages.
    int GetPersonalTrainer() const { return personal_trainer; }
    void SetPersonalTrainer(int value) { personal_trainer = value; }

    // In the server's order; the readers append.
    kiosk::ProgramList &GetTrainingPrograms() { return programs; }
    const kiosk::ProgramList &GetTrainingPrograms() const { return programs; }

    // The most recent visit; null when none. Replacing it destroys the one
    // before, and clears the first visit when that was the same object.
    webVisit *GetLastVisit() const { return last_visit.get(); }
    void SetLastVisit(std::unique_ptr<webVisit> visit);
    // The first visit of the current program; null when none. It is either a
    // visit of its own or the last visit itself.
    webVisit *GetFirstVisit() const;
    void SetFirstVisit(std::unique_ptr<webVisit> visit);
    // Makes the last visit (the same object) the first visit too.
    void SetFirstVisitToLastVisit();

    // The visit history, oldest first.
    kiosk::VisitList &GetVisits() { return visits; }
    const kiosk::VisitList &GetVisits() const { return visits; }
    int GetInboxUnreadCount() const { return inbox_unread_count; }
    void SetInboxUnreadCount(int value) { inbox_unread_count = value; }
    kiosk::MailList &GetMails() { return mails; }
    const kiosk::MailList &GetMails() const { return mails; }
    kiosk::CardList &GetCards() { return cards; }
    const kiosk::CardList &GetCards() const { return cards; }
    // The member's card record with that card number (exact comparison); null
    // when the member holds no such card.
    const WebCard *FindCard(const QByteArray &rfidNumber) const;
    void SetLanguage(const QString &value) { language = value; }
    // Written to the card.
    QString GetGender() const { return gender; }
    void SetGender(const QString &value) { gender = value; }
    // 0 unless the profile reader sets it.
    int GetMaxHR() const { return max_hr; }
    void SetMaxHr(int value) { max_hr = value; }
    // The booked group classes.
    kiosk::BookingList &GetScheduledActivities() { return bookings; }
    const kiosk::BookingList &GetScheduledActivities() const { return bookings; }
    // Staff also see classes of visibility 3.
    bool IsStaff() const { return is_staff; }
    void SetStaff(bool value) { is_staff = value; }

    // Marks the program with that id current and every other one not. Choosing
    // a program other than the current one sets the changed flag and restarts
    // the program walk; an unknown id only clears every current flag.
    void SetCurrentProgram(int programId);
    // The walk that sends every program once after a change of the current
    // program, the one made current first, then the others in list order:
    // the next program's id (remembering it when it is current), 0 at the end.
    int NextProgramId();
    // A save of the walk failed: the id known before the walk holds again, and
    // the next walk starts over. The server may already hold some of the
    // walk's changes, the old current program saved as not current among
    // them: the ids of the programs the walk sent (the failed one too, which
    // the server may have taken) whose flag it changed, the one current
    // before the walk first. Saved again with BuildStoredProgramJSON
    // they leave the server with the current program the screen shows.
    std::vector<int> AbandonProgramSave();
    // Index of the first current program; -1 when none.
    int GetCurrentProgramIndex() const;
    // The first current program; null when none.
    const webTrProg *GetCurrentProgram() const;
    // Name and id of each program, in list order.
    std::vector<kiosk::ProgramListEntry> GetProgramList() const;
    bool FindProgramById(int programId) const;
    // How much of the last visit was performed: 0 none (or no activities),
    // 1 some, 2 all; 0 without a last visit.
    int GetLastVisitSkipState() const;

    // The card the member logged in with; null when none.
    WebCard *GetLoginCard() const;
    // Destroys the first card with that rfid number, if any.
    void RemoveCard(const QByteArray &rfidNumber);

    // Request bodies (compact JSON, UTF-8). The visit starts are empty when no
    // program is current, the program body when no program has the id.
    QByteArray BuildMessageJSON(const QString &message) const;
    // The member's booking of a group class.
    QByteArray BuildClassBookingJSON(int classId) const;
    QByteArray BuildVisitStartJSON() const;
    QByteArray BuildVisitStartRatedJSON(int star, int percent) const;
    QByteArray BuildCardReleaseJSON() const;
    QByteArray BuildProgramJSON(int programId) const;
    // The same body with the flag of the stored current program in place of
    // the program's own.
    QByteArray BuildStoredProgramJSON(int programId) const;

    // Visit queries of the results and progress screens; the lists point into
    // the visit history, which keeps owning the visits.
    static bool HasStrengthActivity(const webVisit &visit);
    // Strength visits of the program (0: any), oldest first.
    std::vector<const webVisit *> GetStrengthVisits(int programId) const;
    // The same within 365 days of the newest visit, newest first.
    std::vector<const webVisit *> GetStrengthVisitsLastYear(int programId) const;
    // The first activity of the visit with that id whose status is not "N".
    static const webTrProgActivity *FindPerformedActivity(const webVisit &visit, int activityId);
    const webTrProgActivity *FindFirstVisitActivity(int activityId) const;
    // Load in grams of planned set n (from 1) of the first visit's last activity
    // with that id; none when there is no such activity or set.
    std::optional<int> FindFirstVisitSetLoad(int activityId, int setNumber) const;
    // The same, 0 when there is none.
    int GetFirstVisitSetLoad(int activityId, int setNumber) const;
    // The growth of a set's load since the first visit as a weight text in the
    // unit ("kg", "hg", "lb", "oz"; any other gives ""). The precision takes no
    // part. A set the first visit did not plan has grown from nothing known:
    // the text is empty, not the whole load.
    QString GetFirstVisitLoadText(int activityId, int setNumber, int currentLoad, int precision,
                                  const QString &unit) const;
    // Largest performed loads of the region's strength activities that both the
    // first and the last visit performed with a load, summed over one visit;
    // `regionOf` names the body region an activity trains (the catalogue's).
    using RegionOfActivity = QByteArray (*)(int activityId);
    int GetFirstVisitRegionLoad(const QByteArray &region, RegionOfActivity regionOf) const;
    int GetLastVisitRegionLoad(const QByteArray &region, RegionOfActivity regionOf) const;

private:
    // The programs' indices in the order a save walk sends them.
    std::vector<std::size_t> ProgramSaveOrder() const;

    // A program's body with its own current flag, or with the stored one's.
    QByteArray ProgramBody(int programId, bool storedFlag) const;

    QString first_name;
    QString last_name;
    QString welcome_name;
    QString date_of_birth;
    int id = 0;
    bool is_active = false;
    kiosk::DateTime end_date;
    bool on_hold = false;
    bool has_start_time = false;
    bool has_end_time = false;
    kiosk::DateTime start_time;
    kiosk::DateTime end_time;
    int visits_left = 0;
    int program_cursor = 0;
    int current_program_id = 0;
    int program_id_before_save = 0;
    bool current_program_changed = false;
    int login_card_id = 0;
    int personal_trainer = 0;
    kiosk::ProgramList programs;
    std::unique_ptr<webVisit> last_visit;
    // Null while the first visit is the last visit itself.
    std::unique_ptr<webVisit> own_first_visit;
    bool first_visit_is_last_visit = false;
    kiosk::VisitList visits;
    int inbox_unread_count = 0;
    kiosk::MailList mails;
    kiosk::CardList cards;
    QString language;
    QString gender;
    int max_hr = 0;
    kiosk::BookingList bookings;
    bool is_staff = false;
};
