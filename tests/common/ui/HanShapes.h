#pragma once

#include <QString>

class QFont;
class QWidget;

namespace formstest {

// The family that draws "直" in the font. The character is drawn differently
// in Chinese, Japanese and Korean, so the family tells whose shapes the Han
// characters of a text take.
QString HanFamily(const QFont &font);

// The widgets under the root, the root included, whose font (as their style
// sheets leave it) draws Han characters with another family than `family`,
// as "name: family drawn".
QStringList WidgetsWithOtherHanShapes(QWidget &root, const QString &family);

}
