#include "ChartSettle.h"

#include "platform/widgets/ChartView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace formstest {

void SettleCharts(QWidget &root)
{
    // Twice: the first layout gives the plot its size, which the axis labels
    // of the second fill are spaced by.
    for (int pass = 0; pass < 2; ++pass) {
        for (kiosk::ChartView *chart : root.findChildren<kiosk::ChartView *>())
            if (chart->isVisible())
                chart->Refresh();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}
