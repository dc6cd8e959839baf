#include "TLastWorkOutForm.h"

// The views of the cardio, ergometer, machine-program chart, body composition
// and time-and-repetitions kinds, and the cardio progress list. Until they are
// drawn, these kinds show the result area as the selection arranged it.

void TLastWorkOutForm::ShowCardioChart(webTrProgActivity *) {}

void TLastWorkOutForm::ShowErgometerSummary(webTrProgActivity *) {}

void TLastWorkOutForm::ShowErgometerChart(webTrProgActivity *) {}

void TLastWorkOutForm::ShowBodyComposition(webTrProgActivity *) {}

void TLastWorkOutForm::ShowTimeRepsLoad(webTrProgActivity *) {}
