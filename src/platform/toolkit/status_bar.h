#pragma once
// A status bar of fixed-width text panels, left to right; a text wider than
// its panel is cut off at the panel's edge, and shows in full as the panel's
// tooltip.

#include <QStatusBar>
#include <vector>

class QLabel;

namespace quorvane {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    void AddPanel(int width, const QString &text = {});
    [[nodiscard]] int PanelCount() const { return static_cast<int>(m_panels.size()); }
    [[nodiscard]] QString PanelText(int index) const;
    void SetPanelText(int index, const QString &text);
    [[nodiscard]] int PanelWidth(int index) const;
    [[nodiscard]] QString PanelToolTip(int index) const;
    // What the panel shows, for assistive technology, which reads its text
    // as its name.
    void SetPanelDescription(int index, const QString &description);

private:
    std::vector<QLabel *> m_panels;
};

} // namespace quorvane
