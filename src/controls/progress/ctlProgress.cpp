/*
 * A progress bar control: properties load from and save to a property bag, and the bar is drawn
 * into an image. Each setter stores its value, checking it where needed, and tells the container
 * through propertyChanged. setValue stores the value and redraws; DrawBar works on a copy clamped
 * to Min..Max. DrawBar sizes the image to the area inside the frame, paints the background, draws
 * the caption, inverts the filled part against the fill colour, then asks the container to
 * repaint. Loosely typed stored values are converted, and any that fail are skipped.
 */
#include "controls/progress/ctlProgress.h"

#include "ui/PropertyBag.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace controls {

namespace {

// The design-time default, used for both the caption font and the stored font.
const ui::Font DesignFont{QStringLiteral("MS Sans Serif"), 8.25f};

class TypeMismatch : public std::invalid_argument {
public:
    TypeMismatch() : std::invalid_argument("Type mismatch") {}
};

Integer frameStyle(Long nValue)
{
    // Only 0 and 1 pass; anything else throws, so a loaded value leaves the property as it was.
    if (nValue != 0 && nValue != 1)
        throw std::invalid_argument("Invalid property value");
    return Integer(nValue);
}

// Stored numbers may come as integers, fractions or decimal text.
long long wholeNumber(const QVariant &v)
{
    bool ok = false;
    const int type = v.typeId();
    // Floating values and text go through ui::roundHalfEven; text that does not parse as a number
    // throws TypeMismatch.
    if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::QString) {
        const double d = v.toDouble(&ok);
        if (ok)
            return ui::roundHalfEven(d);
    } else {
        // Other types, such as booleans and integers, convert through toLongLong; a failed
        // conversion falls through to the throw.
        const long long n = v.toLongLong(&ok);
        if (ok)
            return n;
    }
    throw TypeMismatch();
}

Long longOf(const QVariant &v) { return ui::checkedCast<Long>(wholeNumber(v)); }

// Colours are stored either as the unsigned value or as its signed 32-bit reading.
ui::Colour colourOf(const QVariant &v)
{
    const long long n = wholeNumber(v);
    // The range runs from the most negative signed 32-bit value to the largest unsigned one, so
    // both readings of a colour pass; anything outside throws.
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max())
        throw ui::OverflowError("Overflow: " + std::to_string(n) + " is not a colour");
    return static_cast<ui::Colour>(n);
}

bool booleanOf(const QVariant &v)
{
    // Bool is taken directly, and "true"/"false" in any case, with surrounding whitespace, as
    // text. Anything else is read as a number, so "0" is false and "yes" throws.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return wholeNumber(v) != 0;
}

QString textOf(const QVariant &v)
{
    if (!v.canConvert<QString>())
        throw TypeMismatch();
    return v.toString();
}

ui::Font fontOf(const QVariant &v)
{
    // The exact stored type is required; no conversion is tried.
    if (v.metaType() != QMetaType::fromType<ui::Font>())
        throw TypeMismatch();
    return v.value<ui::Font>();
}

// Blanks only, as a caption's tabs or line breaks are the author's.
QString trimBlanks(const QString &s)
{
    qsizetype first = 0, last = s.size();
    // Example: "  Done\t " becomes "Done\t".
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

// Each drawn pixel becomes NOT (pen XOR pixel).
void fillNotXorPen(QImage &image, int width, int height, QRgb pen)
{
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (~(pen ^ line[x]) & 0x00FFFFFFu);
    }
}

} // namespace

ctlProgress::ctlProgress() : picFont(DesignFont), m_Font(DesignFont) {}

void ctlProgress::initProperties()
{
    m_Max = 100;
    m_Min = 0;
    picProgress.backColor = ui::SystemButtonFace; // the control's own background
    m_FillColor = 0xFF0000;
    m_CaptionStyle = 2;
    ApplyFont();
}

void ctlProgress::readProperties(const ui::PropertyBag &bag)
{
    // A value that cannot be read or applied leaves its property as it was; loading goes on.
    const auto load = [&bag](const char *key, const QVariant &missing, auto apply) {
        try {
            apply(bag.read(QLatin1String(key), missing));
        } catch (const std::exception &) {
        }
    };
    load("Appearance", Appearance(), [this](const QVariant &v) { setAppearance(longOf(v)); });
    load("ForeColor", ForeColor(), [this](const QVariant &v) { setForeColor(colourOf(v)); });
    load("BackColor", BackColor(), [this](const QVariant &v) { setBackColor(colourOf(v)); });
    load("FillColor", FillColor(), [this](const QVariant &v) { setFillColor(colourOf(v)); });
    // These defaults match the ones writeProperties passes, so a value equal to its default still
    // reads back the same.
    load("BorderStyle", 1, [this](const QVariant &v) { setBorderStyle(longOf(v)); });
    load("CaptionStyle", 3, [this](const QVariant &v) { setCaptionStyle(longOf(v)); });
    load("Enabled", true, [this](const QVariant &v) { setEnabled(booleanOf(v)); });
    load("Caption", QString(), [this](const QVariant &v) { setCaption(textOf(v)); });
    load("Max", 100, [this](const QVariant &v) { setMax(longOf(v)); });
    load("Min", 0, [this](const QVariant &v) { setMin(longOf(v)); });
    // The key is read only when present, so a bag without it keeps the current font.
    if (bag.contains(QStringLiteral("CaptionFont")))
        load("CaptionFont", {}, [this](const QVariant &v) { setCaptionFont(fontOf(v)); });
    // "Font" is saved for the container's sake only; the font comes back through "CaptionFont".
}

void ctlProgress::writeProperties(ui::PropertyBag &bag, const ui::Font &ambientFont) const
{
    bag.write(QStringLiteral("Appearance"), QVariant::fromValue(picAppearance));
    bag.write(QStringLiteral("ForeColor"), QVariant::fromValue(picForeColor));
    bag.write(QStringLiteral("BackColor"), QVariant::fromValue(picProgress.backColor));
    bag.write(QStringLiteral("FillColor"), QVariant::fromValue(m_FillColor));
    // The ambient font is passed as this entry's default.
    bag.write(QStringLiteral("Font"), QVariant::fromValue(m_Font), QVariant::fromValue(ambientFont));
    bag.write(QStringLiteral("BorderStyle"), QVariant::fromValue(picBorderStyle), 1);
    bag.write(QStringLiteral("CaptionStyle"), QVariant::fromValue(m_CaptionStyle), 3);
    bag.write(QStringLiteral("Enabled"), picEnabled, true);
    bag.write(QStringLiteral("Caption"), m_Caption);
    bag.write(QStringLiteral("Max"), m_Max, 100);
    bag.write(QStringLiteral("Min"), m_Min, 0);
    // Written without a default, so it is stored every time and readProperties can restore it.
    bag.write(QStringLiteral("CaptionFont"), QVariant::fromValue(m_Font));
}

void ctlProgress::setAppearance(Long nValue)
{
    picAppearance = frameStyle(nValue);
    propertyChanged();
}

void ctlProgress::setCaption(const QString &nValue)
{
    m_Caption = trimBlanks(nValue);
    propertyChanged();
}

void ctlProgress::setMax(Long nValue)
{
    m_Max = nValue;
    propertyChanged();
}

void ctlProgress::setMin(Long nValue)
{
    m_Min = nValue;
    propertyChanged();
}

void ctlProgress::setEnabled(bool nValue)
{
    picEnabled = nValue;
    propertyChanged();
}

void ctlProgress::setBorderStyle(Long nValue)
{
    picBorderStyle = frameStyle(nValue);
    propertyChanged();
}

void ctlProgress::setCaptionStyle(Long nValue)
{
    // Values outside 0 to 2 fall to captionFor's default branch: the caption plus the percentage.
    m_CaptionStyle = ui::checkedCast<Integer>(nValue);
    propertyChanged();
}

void ctlProgress::setCaptionFont(const ui::Font &NewFont)
{
    m_Font = NewFont;
    ApplyFont();
    propertyChanged();
}

void ctlProgress::setFillColor(ui::Colour nValue)
{
    m_FillColor = nValue;
    propertyChanged();
}

void ctlProgress::setForeColor(ui::Colour nValue)
{
    picForeColor = nValue;
    propertyChanged();
}

void ctlProgress::setBackColor(ui::Colour nValue)
{
    picProgress.backColor = nValue;
    propertyChanged();
}

void ctlProgress::setValue(Long nValue)
{
    m_value = nValue;
    // The stored value is not clamped; only DrawBar's copy is.
    DrawBar(nValue);
}

void ctlProgress::setValue(double nValue) { setValue(ui::toLong(nValue)); }

void ctlProgress::Refresh()
{
    if (container.repaint)
        container.repaint();
}

void ctlProgress::About()
{
    if (container.showAbout)
        container.showAbout();
}

void ctlProgress::resize(int width, int height)
{
    // Negative sizes become 0, which leaves an empty inner area and a null image.
    picProgress.geometry = {0, 0, float(std::max(width, 0)), float(std::max(height, 0))};
}

int ctlProgress::frameWidth() const
{
    if (picBorderStyle == 0)
        return 0;
    // Example: 100 px wide with BorderStyle 1 and Appearance 1 gives an inner width of 96.
    return picAppearance == 1 ? 2 : 1;
}

int ctlProgress::innerWidth() const { return std::max(0, int(picProgress.geometry.width) - 2 * frameWidth()); }

int ctlProgress::innerHeight() const { return std::max(0, int(picProgress.geometry.height) - 2 * frameWidth()); }

QString ctlProgress::captionFor(Long v) const
{
    // An empty range would divide by zero: it reads as nothing done yet.
    const long long range = (long long)m_Max - m_Min;
    // Example: Min 0, Max 200, value 50 gives 25.0 and "25%"; floor(x + 0.5) sends 12.5 up to 13.
    const double percent = range == 0 ? 0.0 : 100.0 * double((long long)v - m_Min) / double(range);
    const QString percentText = QString::number((long long)std::floor(percent + 0.5)) + QLatin1Char('%');
    switch (m_CaptionStyle) {
    case 0: return {};
    case 1: return m_Caption;
    case 2: return percentText;
    // With an empty caption, style 3 shows the percentage alone; otherwise, e.g., "Copying 40%".
    default: return m_Caption.isEmpty() ? percentText : m_Caption + QLatin1Char(' ') + percentText;
    }
}

void ctlProgress::DrawBar(Long v)
{
    if (v > m_Max)
        v = m_Max;
    else if (v < m_Min)
        v = m_Min;

    const int w = innerWidth(), h = innerHeight();
    // The image is rebuilt only when the inner size changes; otherwise it is reused, which is why
    // it is filled again below.
    if (picProgress.image.size() != QSize(w, h))
        picProgress.image = QImage(w, h, QImage::Format_RGB32);
    m_drawnCaption = captionFor(v);
    // A zero inner dimension gives a null image: the caption is still recorded and a repaint is
    // asked for, but nothing is drawn.
    if (picProgress.image.isNull()) {
        Refresh();
        return;
    }
    picProgress.image.fill(ui::toQColor(picProgress.backColor));

    // The horizontal scale spans Max - Min units over the inner width; an empty range draws no bar.
    const long long range = (long long)m_Max - m_Min;
    // Example: Min 0, Max 100, v 50, w 96 gives 48 px. With Max below Min the result can leave
    // 0..w, and the clamp at the fill keeps it in bounds.
    const int barWidth = range == 0 ? 0 : int(ui::roundHalfEven(double((long long)v - m_Min) * w / double(range)));

    if (!m_drawnCaption.isEmpty()) {
        // Whole pixels in the caption colour only, so that the inversion below keeps it distinct.
        QFont font = picFont.toQFont();
        // Without antialiasing every caption pixel is exactly the fore colour.
        font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics metrics(font, &picProgress.image);
        // Centred: with w 96 and a 40 px caption, left is 28.
        const int left = int(ui::roundHalfEven(w / 2.0 - metrics.horizontalAdvance(m_drawnCaption) / 2.0));
        const int top = int(ui::roundHalfEven((h - metrics.height()) / 2.0));
        QPainter painter(&picProgress.image);
        painter.setFont(font);
        painter.setPen(ui::toQColor(picForeColor));
        painter.drawText(QPoint(left, top + metrics.ascent()), m_drawnCaption);
    }
    // The caption is drawn before the inversion, so its part under the bar is inverted along with
    // the bar.
    fillNotXorPen(picProgress.image, std::clamp(barWidth, 0, w), h, ui::toQColor(m_FillColor).rgb());
    Refresh();
}

// DrawBar draws with picFont, so the caption font takes effect only through this copy.
void ctlProgress::ApplyFont() { picFont = m_Font; }

void ctlProgress::propertyChanged()
{
    if (container.PropertyChanged)
        container.PropertyChanged();
}

} // namespace controls
