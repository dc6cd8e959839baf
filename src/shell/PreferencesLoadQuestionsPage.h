#pragma once

namespace Ui {
class FrmPreferneces;
}

namespace kiosk {

// The settings dialog's how-are-you-feeling page; its fields are plain keys
// of the key table, so only its looks are set up here.
void SetUpLoadQuestionsPage(Ui::FrmPreferneces &ui);

}
