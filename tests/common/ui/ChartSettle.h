#pragma once

class QWidget;

namespace formstest {

// Lets every visible chart of the widget lay out its plot, axes and legend,
// as the event loop does after a show: a grab before that shows bare charts.
void SettleCharts(QWidget &root);

}
