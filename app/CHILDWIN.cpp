#include "app/CHILDWIN.h"

#include "app/LayoutFile.h"
#include "catalogue/udmData.h"
#include "ini/IniFiles.h"
#include "toolkit/Forms.h"
#include "toolkit/Text.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

namespace {

// The keys of a window section, in the order a save writes them after "тип".
struct SectionKeys {
    QByteArray captionWritten = text::cp("заголовок");
    QByteArray top = text::cp("верх");
    QByteArray left = text::cp("лево");
    QByteArray height = text::cp("высота");
    QByteArray width = text::cp("ширина");
    QByteArray caption = text::cp("caption");
    QByteArray state = text::cp("winstate");
};

const SectionKeys &keys()
{
    static const SectionKeys names;
    return names;
}

enum class LayoutState { Normal = 1, Minimized = 2, Maximized = 3 };

QLabel *newStatusPanel(QStatusBar *bar)
{
    auto *panel = new QLabel(bar);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(100);
    bar->addWidget(panel);
    return panel;
}

// The frame's window around a child window. It remembers that it is closing, so that the child
// can tell a close of the frame from a close of its own.
class ChildFrame : public QMdiSubWindow {
public:
    bool closing() const { return m_closing; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        m_closing = true;
        QMdiSubWindow::closeEvent(event);
        m_closing = event->isAccepted();
    }

private:
    bool m_closing = false;
};

} // namespace

TMDIChild::TMDIChild(TWindowHost &owner)
    : QWidget(owner.MdiArea()->window(), Qt::Window)
    , ToolBar1(new QToolBar(this))
    , StatusBar1(new QStatusBar(this))
    , Image1(new QLabel(this))
    , m_owner(owner)
    , m_clientArea(new QWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("MDIChild"));
    setWindowTitle(QStringLiteral("MDI Child"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    resize(491, 386);
    // An active child window holds the focus itself when none of its controls takes it, so that
    // its keys work.
    setFocusPolicy(Qt::ClickFocus);

    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    nameOverflowButton(*ToolBar1);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < StatusPanelCount; ++i)
        newStatusPanel(StatusBar1);
    // An empty picture: takes no room and catches no pointer.
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(105, 105);
    Image1->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar1);
    column->addWidget(m_clientArea, 1);
    column->addWidget(StatusBar1);
}

TMDIChild::~TMDIChild() = default;

QLabel *TMDIChild::StatusPanel(int index) const
{
    return StatusBar1->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).value(index);
}

QMdiSubWindow *TMDIChild::SubWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parent());
}

void TMDIChild::ShowInFrame()
{
    const QSize outerSize = size();
    auto *frame = new ChildFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWidget(this);
    m_owner.AddMDIChild(frame);
    frame->resize(outerSize);
    frame->show();
    FormShow();
}

void TMDIChild::Close()
{
    if (QMdiSubWindow *frame = SubWindow())
        frame->close();
    else
        close();
}

void TMDIChild::closeEvent(QCloseEvent *event)
{
    // Closing only this widget would leave an empty frame window behind: the frame window closes
    // instead, and with it this window.
    auto *frame = dynamic_cast<ChildFrame *>(parent());
    if (frame && !frame->closing()) {
        event->ignore();
        frame->close();
        return;
    }
    event->accept();
}

TIniFile &TMDIChild::LayoutFile() const
{
    return m_owner.LayoutFile();
}

void TMDIChild::RestoreLayout()
{
    const TIniFile &file = LayoutFile();
    QWidget *window = SubWindow() ? static_cast<QWidget *>(SubWindow()) : this;
    QRect bounds = window->geometry();
    bounds.moveTop(file.ReadInteger(LayoutSection, keys().top, 0));
    bounds.moveLeft(file.ReadInteger(LayoutSection, keys().left, 0));
    bounds.setHeight(file.ReadInteger(LayoutSection, keys().height, 0));
    bounds.setWidth(file.ReadInteger(LayoutSection, keys().width, 0));
    window->setGeometry(bounds);
    setWindowTitle(text::toScreen(
        file.ReadString(LayoutSection, keys().caption, text::fromScreen(windowTitle()))));

    // A state that is no whole number leaves the state as it is, like an unknown number.
    int state = 0;
    ini::parseInteger(file.ReadString(LayoutSection, keys().state, "3"), state);
    switch (LayoutState(state)) {
    case LayoutState::Normal:
        window->showNormal();
        break;
    case LayoutState::Minimized:
        window->showMinimized();
        break;
    case LayoutState::Maximized:
        window->showMaximized();
        break;
    }
}

void TMDIChild::SaveLayout()
{
    TIniFile &file = LayoutFile();
    const int recorded = file.ReadInteger(layout::CountSection(), layout::CountKey(), 0);
    // A count already at the largest number stays there instead of wrapping to a negative one.
    const int number = recorded < std::numeric_limits<int>::max() ? recorded + 1 : recorded;
    LayoutSection = layout::WindowSection(number);
    file.WriteInteger(layout::CountSection(), layout::CountKey(), number);

    const QWidget *window = SubWindow() ? static_cast<QWidget *>(SubWindow()) : this;
    const QRect bounds = window->geometry();
    const QByteArray caption = text::fromScreen(windowTitle());
    file.WriteInteger(LayoutSection, layout::TypeKey(), WindowType);
    file.WriteString(LayoutSection, keys().captionWritten, caption);
    file.WriteInteger(LayoutSection, keys().top, bounds.top());
    file.WriteInteger(LayoutSection, keys().left, bounds.left());
    file.WriteInteger(LayoutSection, keys().height, bounds.height());
    file.WriteInteger(LayoutSection, keys().width, bounds.width());
    file.WriteString(LayoutSection, keys().caption, caption);
    file.WriteString(
        LayoutSection, keys().state,
        ChooseText(window->isMaximized(), "3", ChooseText(window->isMinimized(), "2", "1")));
}
