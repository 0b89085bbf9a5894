#include "platform/toolkit/status_bar.h"

#include <QLabel>
#include <stdexcept>

namespace quorvane {

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

void StatusBar::AddPanel(int width, const QString &text)
{
    auto *panel = new QLabel(text, this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    // A fixed width: a long text is clipped, the panel does not grow for it.
    panel->setFixedWidth(width);
    panel->setToolTip(text);
    // An address or a path can be selected with the mouse and pasted
    // elsewhere; the panel never takes the keyboard from the editor.
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel->setFocusPolicy(Qt::NoFocus);
    addWidget(panel);
    m_panels.push_back(panel);
}

namespace {
void CheckIndex(int index, std::size_t count)
{
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw std::out_of_range("Status panel index out of range");
}
} // namespace

QString StatusBar::PanelText(int index) const
{
    CheckIndex(index, m_panels.size());
    return m_panels[static_cast<std::size_t>(index)]->text();
}

void StatusBar::SetPanelText(int index, const QString &text)
{
    CheckIndex(index, m_panels.size());
    QLabel *panel = m_panels[static_cast<std::size_t>(index)];
    panel->setText(text);
    // A 50-pixel panel cuts "Sel. 0x0009 bytes" to "Sel. 0x00"; a long path
    // loses its file name. The tooltip keeps the whole text readable.
    panel->setToolTip(text);
}

void StatusBar::SetPanelDescription(int index, const QString &description)
{
    CheckIndex(index, m_panels.size());
    m_panels[static_cast<std::size_t>(index)]->setAccessibleDescription(description);
}

QString StatusBar::PanelToolTip(int index) const
{
    CheckIndex(index, m_panels.size());
    return m_panels[static_cast<std::size_t>(index)]->toolTip();
}

int StatusBar::PanelWidth(int index) const
{
    CheckIndex(index, m_panels.size());
    return m_panels[static_cast<std::size_t>(index)]->width();
}

} // namespace quorvane
