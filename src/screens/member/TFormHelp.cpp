/*
 * Builds a dimmed help overlay from a fixed table of tiles and shows one of eight pages at a time.
 * The constructor turns each table row into four clickable labels on its page, then fills in their
 * texts; table and built tiles must stay in step, because translation pairs them by index.
 * Choosing a page and showing the overlay are separate calls, in either order. A tap on a tile
 * folds or unfolds it and recuts the page's mask, so that taps beside the tiles reach the backdrop
 * and its close picture.
 */
#include "TFormHelp.h"

#include "platform/TextCtrl.h"
#include "platform/widgets/ClickableLabel.h"
#include "platform/widgets/PictureFile.h"
#include "ui_TFormHelp.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kBackdropAlpha = 130;
constexpr QPoint kClosePlace(1712, 23);
constexpr QSize kTitleTile(320, 116);
constexpr QSize kTextTile(320, 350);
// 18 + 284 + 18 makes the 320 pixels of a tile, so a label sits centred in it.
constexpr int kLabelInset = 18;
constexpr int kLabelWidth = 284;
// The explanation tile starts this far above its title tile.
constexpr int kTextTileRise = 8;
// Counted from the title tile's top: the text runs from 112 to 322, inside a tile that ends at 350
// - 8 = 342.
constexpr int kTextLabelTop = 112;
constexpr int kTextLabelHeight = 210;

// One tile of a page: where its title sits, the keys of its two texts and,
// where they differ from the keys, the names of its two labels.
struct TopicSpec
{
    // Index into Pages(). BuildTopics looks it up with at(), so a number outside 0 to 7 throws
    // during construction.
    int page;
    int left;
    int top;
    const char *titleKey;
    const char *textKey;
    // Null names the label after its key, which also makes TranslateTexts look its text up afresh.
    const char *titleName = nullptr;
    const char *textName = nullptr;
};

// Page by page: a label that is not named after its key (page 1 excepted)
// takes the text its key got on an earlier page.
const TopicSpec kTopics[] = {
    {0, 0, 328, "lblLstExercsHelp1", "lblLstExercsHelp2"},
    {0, 513, 147, "lblTrProgHelp1", "lblTrProgHelp2"},
    {0, 513, 328, "lblExInfoHelp1", "lblExInfoHelp2"},
    {0, 2, 751, "lblPageMenuHelp1", "lblPageMenuHelp2"},
    {0, 1487, 740, "lblWriteHelp1", "lblWriteHelp2"},
    {1, 0, 136, "lblTrTypeHelp1", "lblTrTypeHelp2"},
    {1, 467, 136, "lblTrLevelHelp1", "lblTrLevelHelp2"},
    {1, 793, 136, "lblProgressHelp1", "lblProgressHelp2"},
    {1, 1119, 136, "lblDurationHelp1", "lblDurationHelp2"},
    {1, 2, 751, "lblPageMenuHelp1", "lblPageMenuHelp2", "lblPageMenuChartHelp1", "lblPageMenuChartHelp2"},
    {1, 1445, 763, "lblWriteHelp1", "lblWriteHelp2", "lblWriteChartHelp1", "lblWriteChartHelp2"},
    {2, 0, 136, "lblTrTypeHelp1", "lblTrTypeHelp2", "lblTrTypeListHelp1", "lblTrTypeListHelp2"},
    {2, 465, 136, "lblTrLevelHelp1", "lblTrLevelHelp2", "lblTrLevelListHelp1", "lblTrLevelListHelp2"},
    {2, 793, 136, "lblProgressHelp1", "lblProgressHelp2", "lblProogressListHelp1", "lblProogressListHelp2"},
    {2, 1119, 136, "lblDurationHelp1", "lblDurationHelp2", "lblDurationListHelp1", "lblDurationListHelp2"},
    {2, 0, 312, "lblResultHelp1", "lblResultHelp2"},
    {2, 793, 312, "lblResistanceHelp1", "lblResistanceHelp2"},
    {2, 2, 751, "lblPageMenuHelp1", "lblPageMenuHelp2", "lblPageMenuListHelp1", "lblPageMenuListHelp2"},
    {2, 1445, 751, "lblWriteHelp1", "lblWriteHelp2", "lblWriteListHelp1", "lblWriteListHelp2"},
    {3, 48, 136, "lblMsgHelp1", "lblMsgHelp2"},
    {3, 48, 514, "lblSendMsgHelp1", "lblSendMsgHelp2"},
    {3, 48, 748, "lblPageMenuHelp1", "lblPageMenuHelp2", "lblPageMenuMsgHelp1", "lblPageMenuMsgHelp2"},
    {3, 1487, 740, "lblWriteHelp1", "lblWriteHelp2", "lblWriteMsgHelp1", "lblWriteMsgHelp2"},
    {4, 137, 62, "lblLoginHelp1", "lblLoginHelp2"},
    {4, 1198, 62, "lblVisitorHelp1", "lblVisitorHelp2"},
    {5, 952, 136, "lblPremadeHelp1", "lblPremadeHelp2"},
    {6, 16, 88, "lblRegisterHelp1", "lblRegisterHelp2"},
    {7, 0, 136, "lblTrTypeHelp1", "lblProgressTypeHelp2", "lblProgressTypeHelp1", "lblProgressTypeHelp2"},
    {7, 793, 136, "lblTimeChoiseHelp1", "lblTimeChoiseHelp2"},
    {7, 358, 384, "lblGraphHelp1", "lblGraphHelp2"},
    {7, 1445, 233, "lblVisitsHelp1", "lblVisitsHelp2"},
    {7, 2, 751, "lblPageMenuHelp1", "lblPageMenuHelp2", "lblPageMenuProgressHelp1", "lblPageMenuProgressHelp2"},
    {7, 1445, 763, "lblWriteHelp1", "lblWriteHelp2", "lblWriteToCardProgressHelp1", "lblWriteToCardProgressHelp2"},
};

// The page whose labels are looked up even under names of their own: lblPageMenuChartHelp1 fetches
// lblPageMenuHelp1 again, while lblTrTypeListHelp1 on page 2 reuses what page 1 stored for
// lblTrTypeHelp1.
constexpr int kTranslatedOnEveryLabel = 1;

// The dimming over the screen beneath: no tap gets through it.
class HelpBackdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, kBackdropAlpha)); }
    // A plain QWidget ignores mouse events, which passes them on to its parent; accepting press
    // and release ends them here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

kiosk::ClickableLabel *tileImage(QWidget &page, const QRect &place, const char *picture)
{
    auto *image = new kiosk::ClickableLabel(&page);
    image->setGeometry(place);
    image->setScaledContents(true);
    image->setPixmap(kiosk::loadPicture(QString::fromLatin1(picture)));
    return image;
}

// The object name matters later: TranslateTexts compares it with the key to decide where the text
// comes from.
kiosk::ClickableLabel *tileLabel(QWidget &page, const QRect &place, const char *name, Qt::Alignment alignment)
{
    auto *label = new kiosk::ClickableLabel(&page);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color: white; font-family: \"Liberation Sans\"; font-size: 19px; "
                                        "font-weight: bold;"));
    return label;
}

}

TFormHelp::TFormHelp(QWidget *owner) : QWidget(owner), ui(std::make_unique<Ui::FormHelp>())
{
    m_backdrop = new HelpBackdrop(this);
    ui->setupUi(this);
    if (owner != nullptr)
        setGeometry(owner->rect());
    m_backdrop->setGeometry(rect());
    m_backdrop->lower();
    // As a child of the backdrop it lies beneath the pages, so it can be tapped only where the
    // shown page's mask leaves it free.
    m_closeImage = new kiosk::ClickableLabel(m_backdrop);
    m_closeImage->setObjectName(QStringLiteral("imgClose"));
    m_closeImage->setPixmap(kiosk::loadPicture(QStringLiteral("BackgroundPics//close_green.png")));
    m_closeImage->move(kClosePlace);
    m_closeImage->adjustSize();
    connect(m_closeImage, &kiosk::ClickableLabel::clicked, this, &TFormHelp::CloseHelp);
    for (QWidget *page : Pages())
        page->hide();
    BuildTopics();
    TranslateTexts();
    // An explicit hide keeps the overlay from appearing together with its owner; it waits for
    // Show().
    hide();
}

// Defaulted here because the unique_ptr needs the complete Ui::FormHelp to delete it, and the
// header only declares that class.
TFormHelp::~TFormHelp() = default;

// The order is the page code: ShowTopicsForPage and the table's page numbers both index this list.
std::vector<QWidget *> TFormHelp::Pages() const
{
    return {ui->pnlTrInfo,  ui->pnlLastWorkChart, ui->pnlLastWorkList, ui->pnlContact,
            ui->pnlLogin,   ui->pnlVisitor,       ui->pnlRegister,     ui->pnlProgress};
}

// Appends one topic per table row, so it must run just once and before TranslateTexts.
void TFormHelp::BuildTopics()
{
    const std::vector<QWidget *> pages = Pages();
    for (const TopicSpec &spec : kTopics) {
        QWidget &page = *pages.at(std::size_t(spec.page));
        const QPoint at(spec.left, spec.top);
        Topic topic;
        topic.page = &page;
        // For the row at (0, 328) the explanation picture spans y 320 to 670, its text 440 to 650
        // and the title 328 to 444.
        topic.textImage = tileImage(page, QRect(at - QPoint(0, kTextTileRise), kTextTile),
                                    "BackgroundPics//help_text_320x350.png");
        topic.text = tileLabel(page, QRect(at + QPoint(kLabelInset, kTextLabelTop), QSize(kLabelWidth, kTextLabelHeight)),
                               spec.textName ? spec.textName : spec.textKey, Qt::AlignHCenter | Qt::AlignTop);
        topic.titleImage = tileImage(page, QRect(at, kTitleTile), "BackgroundPics//help_title_320x116.png");
        topic.title = tileLabel(page, QRect(at + QPoint(kLabelInset, 0), QSize(kLabelWidth, kTitleTile.height())),
                                spec.titleName ? spec.titleName : spec.titleKey, Qt::AlignCenter);
        topic.textImage->hide();
        topic.text->hide();
        topics.push_back(topic);
        // All four labels toggle the tile, as any of them may be on top. The lambda keeps an
        // index, since a reference into the vector would dangle when it grows.
        for (kiosk::ClickableLabel *control : {topic.titleImage, topic.title, topic.textImage, topic.text})
            connect(control, &kiosk::ClickableLabel::clicked, this,
                    [this, index = topics.size() - 1] { ToggleTopic(topics[index]); });
    }
    for (QWidget *page : pages)
        FitPageToTiles(*page);
}

void TFormHelp::TranslateTexts()
{
    const QString section = QStringLiteral("FormHelp");
    // Starts empty on each call, so no text of an earlier language survives. A reused key must
    // come after the row that stores it, or its label turns out empty.
    QHash<QString, QString> textOfKey;
    const auto translate = [&](QLabel &label, const char *key, int page) {
        const QString keyName = QString::fromLatin1(key);
        if (label.objectName() == keyName || page == kTranslatedOnEveryLabel)
            textOfKey[keyName] = TextCtrl::Text(section, keyName);
        label.setText(textOfKey.value(keyName));
    };
    for (std::size_t i = 0; i < topics.size(); ++i) {
        translate(*topics[i].title, kTopics[i].titleKey, kTopics[i].page);
        translate(*topics[i].text, kTopics[i].textKey, kTopics[i].page);
    }
}

void TFormHelp::ToggleTopic(const Topic &topic)
{
    // Asked relative to the page, so the answer is right even while the page or the overlay is
    // hidden.
    const bool unfold = !topic.textImage->isVisibleTo(topic.page);
    topic.textImage->setVisible(unfold);
    topic.text->setVisible(unfold);
    // Later tiles are stacked higher, so an unfolded one must be raised over its neighbours: the
    // tile at (513, 147) reaches down to 489, across the title at 328.
    if (unfold) {
        // The title stays readable on top of the unfolded tile.
        topic.textImage->raise();
        topic.title->raise();
        topic.text->raise();
    }
    FitPageToTiles(*topic.page);
}

// The mask is the union of the visible direct children, whose geometry is in page coordinates. It
// must be recut whenever a tile changes visibility.
void TFormHelp::FitPageToTiles(QWidget &page)
{
    QRegion tiles;
    for (const QWidget *tile : page.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (tile->isVisibleTo(&page))
            tiles += tile->geometry();
    }
    page.setMask(tiles);
}

// Leaves the folding alone: a tile unfolded earlier is still unfolded when its page returns.
void TFormHelp::ShowTopicsForPage(int page)
{
    const std::vector<QWidget *> pages = Pages();
    if (page < 0 || page >= int(pages.size()))
        return;
    for (int i = 0; i < int(pages.size()); ++i)
        pages[std::size_t(i)]->setVisible(i == page);
}

QWidget *TFormHelp::VisiblePage() const
{
    for (QWidget *page : Pages()) {
        if (page->isVisibleTo(this))
            return page;
    }
    return nullptr;
}

bool TFormHelp::SetOnClose(std::function<void(int)> callback)
{
    onClose = std::move(callback);
    return true;
}

// Takes the parent's size anew, as it may have changed since construction. The page chosen last
// stays.
void TFormHelp::Show()
{
    if (parentWidget() != nullptr)
        setGeometry(parentWidget()->rect());
    m_backdrop->setGeometry(rect());
    m_backdrop->show();
    show();
    raise();
}

void TFormHelp::Hide()
{
    m_backdrop->hide();
    hide();
}

// Only this path reports to the callback; a plain Hide() is silent. The overlay is already hidden
// when the callback runs.
void TFormHelp::CloseHelp()
{
    Hide();
    if (onClose)
        onClose(1);
}
