#pragma once

#include "ui/Colour.h"
#include "ui/Font.h"
#include "ui/Numeric.h"
#include "ui/PictureBox.h"

#include <QString>
#include <functional>

namespace ui {
class PropertyBag;
}

namespace controls {

using ui::Integer;
using ui::Long;

// A horizontal progress bar with a centred caption, drawn into the persistent
// image of its surface picProgress. Only setting value draws: every other
// property takes effect at the next value, as does a new size.
//
// An instance starts either as a new one (initProperties) or from saved
// settings (readProperties); then its host sizes it with resize().
class ctlProgress {
public:
    // What the hosting container provides; any hook may stay empty.
    struct Container {
        std::function<void()> PropertyChanged; // a saved property changed (which one is not said)
        std::function<void()> repaint;         // show the surface's image again
        std::function<void()> showAbout;       // the About box, modal
    };
    Container container;

    ctlProgress();

    void initProperties();
    // Font values ("Font", "CaptionFont") are ui::Font held in the QVariant.
    void readProperties(const ui::PropertyBag &bag);
    void writeProperties(ui::PropertyBag &bag, const ui::Font &ambientFont) const;

    Long Appearance() const { return picAppearance; }
    void setAppearance(Long nValue); // 0 flat, 1 three-dimensional; anything else is refused
    QString Caption() const { return m_Caption; }
    void setCaption(const QString &nValue);
    Long Max() const { return m_Max; }
    void setMax(Long nValue);
    Long Min() const { return m_Min; }
    void setMin(Long nValue);
    bool Enabled() const { return picEnabled; }
    void setEnabled(bool nValue);
    Long BorderStyle() const { return picBorderStyle; }
    void setBorderStyle(Long nValue); // 0 none, 1 single; anything else is refused
    Long CaptionStyle() const { return m_CaptionStyle; }
    void setCaptionStyle(Long nValue); // any 16-bit value; see captionText()
    ui::Font CaptionFont() const { return m_Font; }
    void setCaptionFont(const ui::Font &NewFont);
    ui::Colour FillColor() const { return m_FillColor; }
    void setFillColor(ui::Colour nValue);
    ui::Colour ForeColor() const { return picForeColor; }
    void setForeColor(ui::Colour nValue);
    ui::Colour BackColor() const { return picProgress.backColor; }
    void setBackColor(ui::Colour nValue);
    Long value() const { return m_value; }
    void setValue(Long nValue);
    void setValue(double nValue); // rounded half to even
    void Refresh();
    void About();

    // The surface takes the whole control; nothing is redrawn until the next value.
    void resize(int width, int height);
    // Pixels the surface's frame takes on each side: a sunken 3D frame 2, a flat single one 1, none 0.
    int frameWidth() const;
    int innerWidth() const;
    int innerHeight() const;
    // The image holds the inner area only (the frame is the host's to paint); null before the first value.
    const ui::PictureBox &surface() const { return picProgress; }
    // The caption of the last drawing.
    const QString &captionText() const { return m_drawnCaption; }

private:
    void DrawBar(Long v);
    void ApplyFont();
    void propertyChanged();
    QString captionFor(Long v) const;

    ui::PictureBox picProgress;
    // Kept by the surface itself.
    Integer picAppearance = 1;
    Integer picBorderStyle = 1;
    bool picEnabled = true;
    ui::Colour picForeColor = ui::SystemButtonText;
    ui::Font picFont;

    ui::Font m_Font;
    Long m_Max = 0;
    Long m_Min = 0;
    Long m_value = 0;
    QString m_Caption;
    Integer m_CaptionStyle = 0;
    ui::Colour m_FillColor = 0;
    QString m_drawnCaption;
};

} // namespace controls
