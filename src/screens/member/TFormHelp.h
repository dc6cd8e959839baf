#pragma once

#include "shell/MemberScreens.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
namespace Ui {
class FormHelp;
}
namespace kiosk {
class ClickableLabel;
}

// The help overlay: it dims the screen it lies over and lays the help tiles of
// one page of that screen on top; a tap on a tile unfolds its explanation and
// a second tap folds it again. It lives as child widgets of its owner's window
// (a dimming backdrop that swallows every tap but its close picture, the pages
// above it), so it needs no compositing manager.
class TFormHelp : public QWidget, public kiosk::HelpOverlay
{
    Q_OBJECT
public:
    explicit TFormHelp(QWidget *owner);
    ~TFormHelp() override;

    // Codes 0 to 7; any other code keeps the page shown.
    void ShowTopicsForPage(int page) override;
    bool SetOnClose(std::function<void(int)> callback) override;
    void TranslateTexts() override;
    void Show() override;
    void Hide() override;

    // The backdrop's close picture: hides the overlay and reports 1.
    void CloseHelp();

    // One tile: the title always shows, the explanation folds.
    struct Topic
    {
        kiosk::ClickableLabel *titleImage = nullptr;
        kiosk::ClickableLabel *title = nullptr;
        kiosk::ClickableLabel *textImage = nullptr;
        kiosk::ClickableLabel *text = nullptr;
        QWidget *page = nullptr;
    };
    void ToggleTopic(const Topic &topic);
    const std::vector<Topic> &Topics() const { return topics; }

    QWidget *backdrop() const { return m_backdrop; }
    kiosk::ClickableLabel *closeImage() const { return m_closeImage; }
    // The page panel shown now; null before the first choice.
    QWidget *VisiblePage() const;

    const std::unique_ptr<Ui::FormHelp> ui;

private:
    void BuildTopics();
    std::vector<QWidget *> Pages() const;
    // Taps on a page outside its tiles fall through to the backdrop.
    static void FitPageToTiles(QWidget &page);

    QWidget *m_backdrop = nullptr;
    kiosk::ClickableLabel *m_closeImage = nullptr;
    std::vector<Topic> topics;
    std::function<void(int)> onClose;
};
