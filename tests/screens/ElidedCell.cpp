#include "ElidedCell.h"

#include <QFontMetrics>
#include <QImage>

namespace screentest {

bool DrawsElided(kiosk::StringGrid &grid, int col, int row)
{
    const QString text = grid.Cells(col, row);
    const QRect cell = grid.CellRect(col, row);
    const QImage drawn = grid.grab(cell).toImage();
    const auto drawsAs = [&](const QString &shown) {
        grid.SetCell(col, row, shown);
        return grid.grab(cell).toImage() == drawn;
    };
    // Each shorter start the cell could hold, down to half of it, drawn in the
    // text's place: the grid's own elision matches one of them, and shows its
    // ellipsis (a clipped text matches a start whose ellipsis is cut off too).
    const QFontMetrics metrics(grid.font());
    QString tried;
    bool elided = false;
    for (int width = cell.width(); width > cell.width() / 2 && !elided; --width) {
        const QString start = metrics.elidedText(text, Qt::ElideRight, width);
        if (start == text)
            break;
        if (start == tried)
            continue;
        tried = start;
        elided = drawsAs(start) && !drawsAs(start.chopped(1));
    }
    grid.SetCell(col, row, text);
    return elided;
}

}
