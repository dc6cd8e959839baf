/*
 * Finds which font family really draws a Han character, and lists the widgets where it is not the
 * expected one.
 */
#include "HanShapes.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

namespace formstest {

QString HanFamily(const QFont &font)
{
    // Laying out the text makes Qt choose the fallback font; the font's own family name would not
    // show it.
    QTextLayout layout(QStringLiteral("直"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

QStringList WidgetsWithOtherHanShapes(QWidget &root, const QString &family)
{
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    // findChildren leaves out the root itself.
    widgets.prepend(&root);
    QStringList others;
    for (QWidget *widget : widgets) {
        // A style sheet's font reaches the widget only when it is polished, which may not have
        // happened before a show.
        widget->ensurePolished();
        const QString drawnBy = HanFamily(widget->font());
        if (drawnBy.compare(family, Qt::CaseInsensitive) != 0)
            others << widget->objectName() + QStringLiteral(" (") + widget->font().family() + QStringLiteral("): ")
                          + drawnBy;
    }
    return others;
}

}
