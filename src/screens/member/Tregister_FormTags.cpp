// The interest tags of the sign-up screen: the offered tags from the server
// beside the ones the new member chose.

#include "Tregister_Form.h"

#include "comm/CommunicationCtrl.h"
#include "model/Tags.h"
#include "platform/Colours.h"
#include "screens/ScreenControls.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_Tregister_Form.h"

namespace {

// Fixed place on the form. SetUpTags moves the panel here before anything shows it.
constexpr QPoint kTagsPanelPlace(217, 224);
// A holder shows its scroller only when the list has more rows than fit.
constexpr int kRowsWithoutScroller = 10;
constexpr int kTagRowHeight = 34;
constexpr int kTagColumnWidth = 500;
constexpr int kScrollerGap = 2;

void SetUpTagGrid(kiosk::StringGrid &grid, kiosk::TColor fixedColour)
{
    grid.SetColCount(1);
    grid.SetRowCount(1);
    // With no fixed row, grid row n is entry n of the list behind it, and a scroller position can
    // serve as a row number unchanged.
    grid.SetFixedRows(0);
    grid.SetDefaultColWidth(kTagColumnWidth);
    grid.SetDefaultRowHeight(kTagRowHeight);
    grid.SetOptions(kiosk::StringGrid::RowSelect);
    grid.SetFixedColor(fixedColour);
    grid.SetDrawingStyle(kiosk::StringGrid::DrawingStyle::Gradient, kiosk::clSkyBlue);
}

// Rows from the names; a grid keeps one row, empty when there is no name.
void FillRows(kiosk::StringGrid &grid, const QStringList &names)
{
    // For an empty list the count stays at 1 and the loop below does not run, so cell (0, 0) is
    // blanked first. Otherwise the last name removed would still stand there.
    grid.SetRowCount(std::max<int>(1, int(names.size())));
    grid.SetCell(0, 0, QString());
    for (int row = 0; row < names.size(); ++row)
        grid.SetCell(0, row, names[row]);
}

// Puts the holder just right of its grid and keeps its height on the form. Ten rows leave it
// hidden, eleven show it.
void PlaceScrollerHolder(QWidget &holder, const kiosk::StringGrid &grid)
{
    holder.move(grid.x() + grid.width() + kScrollerGap, holder.y());
    holder.setVisible(grid.RowCount() > kRowsWithoutScroller);
}

// Positions outside the grid are ignored. After a removal a scroller may still offer more
// positions than there are rows: with 11 rows left, 0 to 10 select and 11 does nothing.
void SelectRow(kiosk::StringGrid &grid, int position)
{
    if (position >= 0 && position <= grid.RowCount() - 1)
        grid.SetRow(position);
}

}

void Tregister_Form::SetUpTags()
{
    SetUpTagGrid(*ui->StringGrid1, kiosk::TColorFromRgb(0, 102, 204));
    SetUpTagGrid(*ui->StringGrid2, kiosk::TColorFromRgb(0, 128, 0));
    ui->pnlExListScroller_Quiro->hide();
    ui->pnlExListScroller2->hide();
    for (kiosk::StringGrid *grid : {ui->StringGrid1, ui->StringGrid2})
        grid->SetOnMouseDown([this](Qt::MouseButton, QPoint pos) { TagGridPressed(pos); });
    if (!gTagsBtn) {
        // Without the tags the user-name and password rows sit level with the names.
        const std::pair<QWidget *, int> rowTops[] = {{ui->lblUsername, 251}, {ui->lblPassword, 332},
                                                     {ui->Image8, 224},      {ui->txtUserName, 236},
                                                     {ui->Image9, 305},      {ui->txtPassword, 317}};
        for (const auto &[control, top] : rowTops)
            control->move(control->x(), top);
        // Leaving here means that no tags are requested and the tags button is not shown.
        return;
    }
    ui->pnlTags->move(kTagsPanelPlace);
    ui->btnTags->show();
    CommunicationCtrl::GetInstance()->RequestTags();
}

void Tregister_Form::TagsArrived()
{
    // The list is rebuilt from nothing, so a second arrival does not double the names.
    offeredTags.clear();
    for (const Tags *tag : CommunicationCtrl::GetInstance()->GetTags())
        offeredTags << tag->name;
    if (offeredTags.isEmpty())
        return;
    FillTagGrid();
    ui->btnTags->setEnabled(true);
}

void Tregister_Form::FillTagGrid()
{
    kiosk::StringGrid &grid = *ui->StringGrid1;
    FillRows(grid, offeredTags);
    if (!offeredTags.isEmpty())
        grid.SetRow(0);
    // The holder is placed after the scroller is set up, so the row count has the last word on
    // whether it is visible.
    kiosk::ShowListScroller(tagScroller, *ui->pnlExListScroller_Quiro, grid.RowCount(),
                            [this](int position) { SelectRow(*ui->StringGrid1, position); });
    PlaceScrollerHolder(*ui->pnlExListScroller_Quiro, grid);
}

void Tregister_Form::FillSelectedTagGrid()
{
    kiosk::StringGrid &grid = *ui->StringGrid2;
    FillRows(grid, selectedTags);
    kiosk::ShowListScroller(selectedTagScroller, *ui->pnlExListScroller2, grid.RowCount(),
                            [this](int position) { SelectRow(*ui->StringGrid2, position); });
    PlaceScrollerHolder(*ui->pnlExListScroller2, grid);
}

void Tregister_Form::ShowTagsPanel(bool shown)
{
    // The panel covers the register picture, which was raised over the rest of the form.
    ui->pnlTags->raise();
    ui->pnlTags->setVisible(shown);
    ui->btnTags->setVisible(!shown);
}

void Tregister_Form::btnTagsClick()
{
    ShowTagsPanel(true);
}

// Accepting and closing differ only in tagsConfirmed; selectedTags keeps its names either way.
void Tregister_Form::imgTagSelectedClick()
{
    tagsConfirmed = true;
    ShowTagsPanel(false);
}

void Tregister_Form::imgCloseTagsClick()
{
    tagsConfirmed = false;
    ShowTagsPanel(false);
}

void Tregister_Form::imgSelectTagClick()
{
    // While no tag is offered the grid's one row is empty, and AddSelectedTag ignores the empty
    // name.
    const kiosk::StringGrid &grid = *ui->StringGrid1;
    AddSelectedTag(grid.Cells(0, grid.Row()));
}

void Tregister_Form::imgRemoveTagClick()
{
    const kiosk::StringGrid &grid = *ui->StringGrid2;
    RemoveSelectedTag(grid.Cells(0, grid.Row()));
}

void Tregister_Form::AddSelectedTag(const QString &name)
{
    if (name.isEmpty())
        return;
    // Case is ignored here: with "Yoga" chosen, "yoga" is not added.
    if (!selectedTags.contains(name, Qt::CaseInsensitive))
        selectedTags << name;
    FillSelectedTagGrid();
}

void Tregister_Form::RemoveSelectedTag(const QString &name)
{
    // The match is exact, unlike in AddSelectedTag, which suffices because the name comes from the
    // grid that selectedTags filled. When nothing was removed the grid stays untouched.
    if (name.isEmpty() || selectedTags.removeAll(name) == 0)
        return;
    // The scroller keeps the maximum of the last choice.
    FillRows(*ui->StringGrid2, selectedTags);
    PlaceScrollerHolder(*ui->pnlExListScroller2, *ui->StringGrid2);
}

void Tregister_Form::TagGridPressed(QPoint pos)
{
    int col = -1;
    int row = -1;
    ui->StringGrid1->MouseToCell(pos, col, row);
    // Row -1 means that the press met no row.
    if (row >= 0 && tagScroller != nullptr)
        tagScroller->SetPosition(row);
}
