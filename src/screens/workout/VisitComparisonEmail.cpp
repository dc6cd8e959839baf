#include "TLastWorkOutForm.h"

#include "comm/CommunicationCtrl.h"
#include "model/webPerson.h"
#include "ui_TLastWorkOutForm.h"

void TLastWorkOutForm::imgSendEmailClick()
{
    // One e-mail per stay on the screen: the button never comes back.
    ui->imgSendEmail->hide();
    const webVisit *first = Member != nullptr ? Member->GetFirstVisit() : nullptr;
    const webVisit *last = Member != nullptr ? Member->GetLastVisit() : nullptr;
    if (first == nullptr || last == nullptr)
        return;
    try {
        CommunicationCtrl::GetInstance()->EmailVisitComparison(
            QStringLiteral("%1-%2/").arg(first->GetId()).arg(last->GetId()));
    } catch (const std::exception &) {
        // The member is told nothing either way; the server's answer is never read.
    }
}
