#include "TLastWorkOutForm.h"

// The views of the cardio, ergometer, machine-program chart, body composition
// and time-and-repetitions kinds, and the cardio progress list. Until they are
// drawn, these kinds show the result area as the selection arranged it.

void TLastWorkOutForm::ShowMachineProgramChart(webTrProgActivity *) {}

void TLastWorkOutForm::FillCardioProgressList() {}
