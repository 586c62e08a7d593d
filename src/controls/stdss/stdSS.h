#pragma once

#include "controls/stdss/StdSSDefaultColours.h"
#include "controls/stdss/StdSSRow.h"
#include "ui/DataObject.h"
#include "ui/Label.h"
#include "ui/Numeric.h"
#include "ui/PictureBox.h"
#include "ui/PropertyBag.h"
#include "ui/Shape.h"
#include "ui/TextMetrics.h"
#include "ui/Twips.h"

#include <QString>
#include <functional>
#include <vector>

// The playlist control: numbered rows with title and time, a selected row, a
// playing row, multi-selection marks, the running total, its own scroll bar.
// A logic class without a window: StdSSWidget hosts it on screen, tests drive
// it directly with fixed text metrics.
class stdSS {
public:
    using Integer = ui::Integer;
    using Long = ui::Long;
    using Colour = ui::Colour;

    explicit stdSS(const ui::TextMetrics &metrics, ui::TwipsPerPixel twips = {});

    // Methods, in declaration order.
    // Id: the entry the row is; 0 gives it a new one.
    void AddItem(const QString &FileName, const QString &FileName2, const QString &Title, const QString &Time,
                 Long TimeInSeconds, ui::EntryId Id = 0);
    void GUI();
    void Clear();
    void Remove(Integer Index);
    void MultiIzbris();
    void RefreshTitle(const QString &Title, Integer Index);
    void Poravnaj();
    void SetScroller(Integer sWidth, bool bUP, bool bDown, bool bScaleScroller, Integer bUPWidth, Integer bUPHeight,
                     Integer bDownWidth, Integer bDownHeight, Integer ScrollerHeight);
    void LegaDrsnika();
    void AlwaysShowScroller(bool vrednost);
    void SelectIndex(Integer Index);
    void Play(Integer Index);
    void MS(Integer Index);
    void NoMS();
    void RefreshTime(Long NewTimeInSeconds, const QString &NewTime, Integer Index);
    // Widens the time column just enough for the longest time text of the list ("1:01:40" cut to
    // "01:40" reads as a minute and forty), and narrows it back, never below its width at creation.
    void fitTimeColumn();
    void GetData(Integer Index);
    void AddFileName2(const QString &FileName, Integer Index);
    // The entry a row is: it stays with the row's item when rows move or others are removed.
    ui::EntryId ItemId(Integer Index) const;
    // The player passed over the row's file: its title is struck through. The mark stays with
    // the row's item, as its entry does.
    void setSkipped(Integer Index, bool Skipped);
    bool Skipped(Integer Index) const;

    // Colour properties, read side.
    Colour BackgroundColor() const;
    Colour BackgroundTimeColor() const;
    Colour SelectedTimeTextColor() const;
    Colour PlayedTimeTextColor() const;
    Colour TimeTextColor() const;
    Colour PlayedTitleTextColor() const;
    Colour TitleTextColor() const;
    Colour SelectedTitleTextColor() const;
    Colour SelectedTitleBackColor() const;
    Colour SelectedTimeBackColor() const;
    Colour SelectedBorderColor() const;
    Colour PlayedBorderColor() const;
    Colour SkippedColor() const;
    // Colour properties, write side.
    void setSelectedTitleBackColor(Colour Color);
    void setSelectedTimeBackColor(Colour Color);
    void setSelectedBorderColor(Colour Color);
    void setPlayedBorderColor(Colour Color);
    void setBackgroundColor(Colour Color);
    void setBackgroundTimeColor(Colour Color);
    void setSelectedTimeTextColor(Colour Color);
    void setTimeTextColor(Colour Color);
    void setPlayedTimeTextColor(Colour Color);
    void setTitleTextColor(Colour Color);
    void setPlayedTitleTextColor(Colour Color);
    void setSelectedTitleTextColor(Colour Color);
    void setSkippedColor(Colour Color);

    // Public variables, in declaration order.
    bool GU = false;
    Integer VelikostVrstice = 0;
    Integer ListCount = 0;
    Integer Selected = 0;
    Integer Playing = 0;
    Long PoložajZgoraj = 0;
    Integer ŠirinaČasa = 30;
    bool AShowScroller = false;
    Integer bDrsnikMiniVišina = 0;
    bool DrsnikScale = false;
    bool MultiSelect = false;
    Integer NačinMultiSelect = 0;
    Integer prvaMultiSelect = 0;
    bool ZačetMS = false;
    bool NePredvajaj = false;
    Long SkupenČasSekund = 0;
    QString gFileName;
    QString gFileName2;
    QString gTitle;
    QString gTime;
    Long gTimeInSeconds = 0;
    const ui::PictureBox *PictureData = nullptr; // the host's skin picture; not owned
    Integer GUI_SSOzadjeŠirina = 0, GUI_SSOzadjeVišina = 0, GUI_SSOzadjeX = 0, GUI_SSOzadjeY = 0, GUI_SSOzadjeXD = 0,
            GUI_SSOzadjeYD = 0;
    Integer GUI_SSDrsnikOzadjeŠirina = 0, GUI_SSDrsnikOzadjeVišina = 0, GUI_SSDrsnikOzadjeX = 0,
            GUI_SSDrsnikOzadjeY = 0, GUI_SSDrsnikOzadjeXD = 0, GUI_SSDrsnikOzadjeYD = 0;
    Integer GUI_SSDrsnikGorŠirina = 0, GUI_SSDrsnikGorVišina = 0, GUI_SSDrsnikGorX = 0, GUI_SSDrsnikGorY = 0,
            GUI_SSDrsnikGorXD = 0, GUI_SSDrsnikGorYD = 0;
    Integer GUI_SSDrsnikDolŠirina = 0, GUI_SSDrsnikDolVišina = 0, GUI_SSDrsnikDolX = 0, GUI_SSDrsnikDolY = 0,
            GUI_SSDrsnikDolXD = 0, GUI_SSDrsnikDolYD = 0;
    Integer GUI_SSGorŠirina = 0, GUI_SSGorVišina = 0, GUI_SSGorX = 0, GUI_SSGorY = 0, GUI_SSGorXD = 0, GUI_SSGorYD = 0;
    Integer GUI_SSDolŠirina = 0, GUI_SSDolVišina = 0, GUI_SSDolX = 0, GUI_SSDolY = 0, GUI_SSDolXD = 0, GUI_SSDolYD = 0;
    Integer GUI_SSDrsnikMiniVišina = 0;
    bool GUI_SSDrsnikScale = false;
    bool GUI_SSVednoKaži = false;

    // Events, raised synchronously: a handler runs inside the operation that raises it.
    struct Events {
        std::function<void(const QString &FileName)> Play;
        std::function<void()> RePlay;
        std::function<void(ui::DataObject &Data, Long &Effect, Integer &Button, Integer &Shift, float &X, float &Y)>
            OLEDragDrop;
        std::function<void()> ShowMenu;
        std::function<void(Long NewDuration)> DurationChange;
        // Rows were removed with the Delete key or moved by a drag: the order the host holds is stale.
        std::function<void()> ListChange;
    } events;

    // Stored settings of the colours.
    void ReadProperties(const ui::PropertyBag &bag);
    void WriteProperties(ui::PropertyBag &bag) const;

    // The host's size in twips: lays the frame out again.
    void setExtent(float widthTwips, float heightTwips);

    // Views of the elements for painting and inspection. Index 0 is the hidden template row;
    // an index that names no row throws ui::IndexError.
    ui::Label lblŠtevilka(Integer i) const;
    ui::Label lblIme(Integer i) const;
    ui::Label lblČas(Integer i) const;
    ui::Label lblSpot(Integer i) const;
    ui::Shape shpOzadje(Integer i) const;
    ui::Shape shpČas(Integer i) const;
    ui::Line Črta(Integer i) const;
    ui::Line ČrtaČas(Integer i) const;
    ui::Label lblIzbor(Integer i) const;
    ui::Line skipLine(Integer i) const; // shown only on a row marked skipped
    const ui::Label &lblŠtevilkaA() const { return m_lblŠtevilkaA; }
    const ui::Label &lblImeA() const { return m_lblImeA; }
    const ui::Label &lblČasA() const { return m_lblČasA; }
    const ui::Shape &shpČasA() const { return m_shpČasA; }
    const ui::Label &lblŠtevilkaB() const { return m_lblŠtevilkaB; }
    const ui::Label &lblImeB() const { return m_lblImeB; }
    const ui::Label &lblČasB() const { return m_lblČasB; }
    const ui::Shape &shpČasB() const { return m_shpČasB; }
    const ui::PictureBox &PicOzadje() const { return m_PicOzadje; }
    const ui::PictureBox &picPremik() const { return m_picPremik; }
    const ui::PictureBox &picScroll() const { return m_picScroll; }
    const ui::PictureBox &PicGor() const { return m_PicGor; }
    const ui::PictureBox &PicDol() const { return m_PicDol; }
    const ui::PictureBox &PicPoljeDrsnika() const { return m_PicPoljeDrsnika; }
    const ui::PictureBox &PicDrsnik() const { return m_PicDrsnik; }
    const ui::PictureBox &PicDrsnikD() const { return m_PicDrsnikD; }

    float controlWidth() const { return m_width; }    // W, pixels
    float viewHeight() const { return m_height; }     // V, pixels
    float rowPitch() const { return m_pitch; }        // P
    float labelHeight() const { return m_pitch - 2; } // h
    Colour controlBackColor() const { return m_PicOzadje.backColor; }
    const ui::TwipsPerPixel &twipsPerPixel() const { return m_twips; }

    // The rows whose elements intersect the view, as [first, last]; empty when first > last.
    std::pair<Integer, Integer> rowsInView() const;

    // Whether the row Playing is on air now, as the host knows it. The frame stays on the row the air
    // last played; assistive technology hears "on air" only while the air runs.
    void setAirRunning(bool running);
    bool AirRunning() const { return m_airRunning; }

    // What the host says of a row beyond its title, shown in the row's tooltip; asked when shown.
    void setRowDetail(std::function<QString(Integer Index)> detail) { m_rowDetail = std::move(detail); }
    // The row's tooltip: its title where it does not fit, and the host's detail.
    QString rowHint(Integer Index) const;

    // Called after every change that shows; the widget host repaints.
    void setRepaintHandler(std::function<void()> handler) { m_repaint = std::move(handler); }

    // Input from the widget host. Key codes are virtual-key codes; `shift` holds the modifier
    // bits; buttons are 1 left, 2 right, 4 middle (`buttons` of a move: those held). Pointer
    // offsets are twips, relative to the element that receives the event: for a row, its hit
    // area. The row of a move or release is the row of the press that started it.
    static constexpr int KeyEnter = 13, KeyUp = 38, KeyDown = 40, KeyDelete = 46;
    static constexpr int ShiftMask = 1, CtrlMask = 2, AltMask = 4;
    static constexpr int LeftButton = 1, RightButton = 2, MiddleButton = 4;
    static int buttonBits(Qt::MouseButtons buttons)
    {
        return (buttons & Qt::LeftButton ? LeftButton : 0) | (buttons & Qt::RightButton ? RightButton : 0) |
               (buttons & Qt::MiddleButton ? MiddleButton : 0);
    }
    static int modifierBits(Qt::KeyboardModifiers modifiers)
    {
        return (modifiers & Qt::ShiftModifier ? ShiftMask : 0) | (modifiers & Qt::ControlModifier ? CtrlMask : 0) |
               (modifiers & Qt::AltModifier ? AltMask : 0);
    }
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);
    void rowMouseDown(Integer row, int button, int shift, float xTwips, float yTwips);
    void rowMouseMove(Integer row, int buttons, int shift, float xTwips, float yTwips);
    void rowMouseUp(Integer row, int button, int shift, float xTwips, float yTwips);
    void rowDoubleClick(Integer row);
    void surfaceMouseDown(int button, int shift, float xTwips, float yTwips);
    // Files dropped on a row or on the free surface; Effect comes back to the drag source.
    void dropFiles(ui::DataObject &Data, Long &Effect, Integer Button, Integer Shift, float X, float Y);
    // What a drag of row `from` dropped on row `to` does: the item moves, the selection and the
    // playing mark go with it, and ListChange is raised. Rows out of the list: nothing.
    void dragRow(Integer from, Integer to);

    // ---- Scroll bar input from the widget host ----
    // Each handler takes Button and Shift as pointer events carry them (buttons 1 left, 2 right,
    // 4 middle, a mask of the held buttons on a move; Shift 1, Ctrl 2, Alt 4) and x, y in the
    // part's own pixels. The host captures the pointer from a press to its release.
    enum class ScrollMode { None, GOR, DOL, MGOR, MDOL };
    struct ScrollTimer {
        bool Enabled = false;
        int Interval = 50; // milliseconds
        ScrollMode Mode = ScrollMode::None;
    };
    void PicGor_MouseDown(Integer Button, Integer Shift, float X, float Y);
    void PicGor_MouseMove(Integer Button, Integer Shift, float X, float Y);
    void PicGor_MouseUp(Integer Button, Integer Shift, float X, float Y);
    void PicDol_MouseDown(Integer Button, Integer Shift, float X, float Y);
    void PicDol_MouseMove(Integer Button, Integer Shift, float X, float Y);
    void PicDol_MouseUp(Integer Button, Integer Shift, float X, float Y);
    void PicPoljeDrsnika_MouseDown(Integer Button, Integer Shift, float X, float Y);
    void PicPoljeDrsnika_MouseUp(Integer Button, Integer Shift, float X, float Y);
    void PicDrsnik_MouseDown(Integer Button, Integer Shift, float X, float Y);
    void PicDrsnik_MouseMove(Integer Button, Integer Shift, float X, float Y);
    void PicDrsnik_MouseUp(Integer Button, Integer Shift, float X, float Y);
    // The auto-repeat timer: the host runs a timer while Enabled and calls the tick on each expiry;
    // the handler is called whenever Enabled changes.
    const ScrollTimer &tmrScroll() const { return m_tmrScroll; }
    void tmrScroll_Timer();
    void setScrollTimerHandler(std::function<void()> handler) { m_scrollTimerChanged = std::move(handler); }
    float pressPoint() const { return m_pressPoint; } // last press on the track, 0 after its release
    // The thumb's caps (children of the thumb) and pressed caps (children of the pressed layer).
    const ui::PictureBox &PicDrsnikGor() const { return m_PicDrsnikGor; }
    const ui::PictureBox &PicDrsnikDol() const { return m_PicDrsnikDol; }
    const ui::PictureBox &PicDrsnikDGor() const { return m_PicDrsnikDGor; }
    const ui::PictureBox &PicDrsnikDDol() const { return m_PicDrsnikDDol; }
    // ---- end of scroll bar input ----

private:
    enum class Look { Normal, Selected, Playing };

    // Rows.
    StdSSRow &row(int i) { return m_rows[std::size_t(i - 1)]; }
    const StdSSRow &row(int i) const { return m_rows[std::size_t(i - 1)]; }
    bool isRow(int i) const { return i >= 1 && i <= Integer(m_rows.size()); }
    void requireRow(Integer i, const char *operation) const;
    void raiseDurationChange();
    void raiseListChange();
    float rowTop(Integer i) const { return m_pitch * float(i - 1); }
    ui::Font fontOf(const ui::Label &templ, const ui::TextStyle &style) const;

    // Looks and marks.
    void applyTextStyle(Integer i, Look look);
    bool wearsStyle(Integer i, Look look) const;
    struct StyleTemplates {
        const ui::Label &number, &title, &time;
    };
    StyleTemplates templatesOf(Look look) const;
    void fitTest(Integer i);
    void fitTestInPlace(Integer i);
    void placeTitle(Integer i);
    void remeasureTitle(Integer i);
    void setUnmarkedCell(Integer i);
    void setMarkedCell(Integer i);
    void giveNormalLook(Integer i);
    void giveSelectedLook(Integer i);
    void bringIntoView(Integer r);
    void RefreshSeparators(bool HideAll);
    void moveItem(Integer from, Integer to);
    void restyleToMarks();

    // Layout.
    void setCanvasWidth(float width);
    void setCanvasHeight(float height);
    void setCanvasTop(float top);
    void frameLayout();
    void contentResized();
    void applyScrollBarRule();
    void alignRow(Integer i);
    void alignLines(Integer i);
    void alignRowsAndLines();
    void touch(Integer i);

    // Input handling.
    void playRule(Integer r);
    Integer dropSlot(Integer pressRow, float yTwips) const;
    void reorder(Integer from, Integer to);
    void copyItem(const StdSSRow &from, Integer to);

    void redraw()
    {
        if (m_repaint)
            m_repaint();
    }

    const ui::TextMetrics &m_metrics;
    ui::TwipsPerPixel m_twips;
    std::function<void()> m_repaint;

    std::vector<StdSSRow> m_rows;
    std::vector<Integer> m_pendingRows; // touched rows, aligned at the next content resize

    float m_width = 0;  // W: the control's width in pixels
    float m_height = 0; // V: the control's height in pixels
    float m_pitch = 16; // P

    // What the rows were last aligned to; rows not touched since need no work.
    float m_alignedWidth = -1;
    Integer m_alignedTimeWidth = -1;

    // Templates: row 0, the selected style (A) and the playing style (B).
    ui::Label m_lblŠtevilka0, m_lblIme0, m_lblČas0, m_lblSpot0, m_lblIzbor0;
    ui::Shape m_shpOzadje0, m_shpČas0;
    ui::Line m_Črta0, m_ČrtaČas0;
    ui::Label m_lblŠtevilkaA, m_lblImeA, m_lblČasA;
    ui::Shape m_shpČasA;
    ui::Label m_lblŠtevilkaB, m_lblImeB, m_lblČasB;
    ui::Shape m_shpČasB; // the frame around the playing row
    Colour m_skippedColour = stdss_defaults::Skipped;
    std::function<QString(Integer Index)> m_rowDetail;
    bool m_airRunning = true;

    ui::PictureBox m_PicOzadje; // the list canvas
    ui::PictureBox m_picPremik; // the drop bar

    // The scroll bar.
    ui::PictureBox m_picScroll, m_PicGor, m_PicDol, m_PicPoljeDrsnika, m_PicDrsnik, m_PicDrsnikD;
    ui::PictureBox m_PicDrsnikGor, m_PicDrsnikDol, m_PicDrsnikDGor, m_PicDrsnikDDol;

    // ---- Scroll bar behaviour ----
    void setThumbHeight(float height);
    void thumbResized();
    void contentFromThumb();
    void setScrollTimer(bool enabled);
    void arrowDown(ui::PictureBox &arrow, ScrollMode mode, Integer Button);
    void arrowMove(ui::PictureBox &arrow, Integer Button, float X, float Y);
    void arrowUp(ui::PictureBox &arrow, Integer Button);
    void arrowLook(ui::PictureBox &arrow, bool pressed);
    void copyPiece(ui::PictureBox &part, Integer x, Integer y, Integer width, Integer height, int toX, int toY);
    void tileVertically(ui::PictureBox &part, Integer x, Integer y, Integer width, Integer height);

    ScrollTimer m_tmrScroll;
    std::function<void()> m_scrollTimerChanged;
    float m_pressPoint = 0;   // track coordinates
    Integer m_grabOffset = 0; // thumb coordinates
    // ---- end of scroll bar behaviour ----
};
