// The media queue with its crossfade, and the channel and volume controls of the current queue item:
// frmMain's second playout path, through the media devices.
#include "app/ErrorPolicy.h"
#include "app/frmMain.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QTreeWidget>
#include <stdexcept>

namespace app {

using ui::Integer;
using ui::Long;

namespace {

const QString DeviceType = QStringLiteral("mpegvideo");
// The devices play the sound only: no window is handed to them for a picture.
constexpr qint64 VideoWindow = 0;
const QString LogoFile = QStringLiteral("c:\\dorvel\\recordings\\sth.mp3");
const QString Success = QStringLiteral("Success");
constexpr int KeyRole = Qt::UserRole;

QString keyOf(const QTreeWidgetItem *entry) { return entry->data(0, KeyRole).toString(); }

// A crossfade setting as a whole number. Any other text is an error, so the tick that reads it does
// nothing rather than act on a guess.
Integer setting(const QLineEdit *field)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("The setting " + field->objectName().toStdString() + " is not a whole number.");
    return ui::checkedCast<Integer>(value);
}

} // namespace

void frmMain::buildQueue()
{
    trvQueue->setEditTriggers(QAbstractItemView::NoEditTriggers); // an entry's title is never edited in place
    trvQueue->setRootIsDecorated(false);
    trvQueue->setAcceptDrops(true);
    trvQueue->viewport()->setAcceptDrops(true);

    QWidget *client = centralWidget();
    lblQueueInfo = new QLabel(client);
    lblQueueInfo->hide();
    const std::pair<QLineEdit **, const char *> settings[] = {{&txtNearEndThreshold, "NearEndThreshold"},
                                                              {&txtFadeStartThreshold, "FadeStartThreshold"},
                                                              {&txtFadeStep, "FadeStep"}};
    for (const auto &[field, name] : settings) {
        *field = new QLineEdit(client);
        (*field)->setObjectName(QString::fromLatin1(name));
        (*field)->hide();
    }
    // Advance at 95 % of the song; the previous item then loses a tenth of its volume every tick: one second.
    txtNearEndThreshold->setText(QStringLiteral("95"));
    txtFadeStartThreshold->setText(QStringLiteral("95"));
    txtFadeStep->setText(QStringLiteral("10"));
}

bool frmMain::addQueueEntry(const QString &key, const QString &text)
{
    for (int i = 0; i < trvQueue->topLevelItemCount(); ++i)
        if (keyOf(trvQueue->topLevelItem(i)) == key)
            return false;
    auto *entry = new QTreeWidgetItem(QStringList{text});
    entry->setData(0, KeyRole, key);
    entry->setFlags(entry->flags() & ~Qt::ItemIsEditable);
    trvQueue->addTopLevelItem(entry);
    return true;
}

QTreeWidgetItem *frmMain::selectedQueueEntry() const
{
    const QList<QTreeWidgetItem *> selected = trvQueue->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QString frmMain::queueKey(int index) const
{
    if (index < 1 || index > trvQueue->topLevelItemCount())
        throw ui::IndexError("The queue has no entry " + std::to_string(index) + ".");
    return keyOf(trvQueue->topLevelItem(index - 1));
}

// Drops on the tree: only local files are taken.

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == trvQueue->viewport() && queueDropEvent(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::queueDropEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (ui::localFiles(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        ui::DataObject data{ui::localFiles(drop->mimeData())};
        Long effect = Long(drop->proposedAction());
        guard([&] { trvQueue_OLEDragDrop(data, effect); });
        drop->setDropAction(Qt::DropAction(effect & (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)));
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}

void frmMain::trvQueue_Click()
{
    stopOnError([this] {
        if (const QTreeWidgetItem *entry = selectedQueueEntry())
            lblQueueInfo->setText("Title: " + entry->text(0) + "\r\nFile: " + keyOf(entry));
    });
}

void frmMain::trvQueue_DblClick()
{
    QTreeWidgetItem *entry = selectedQueueEntry();
    if (!entry || m_queueStepRunning)
        return;
    const QScopedValueRollback step(m_queueStepRunning, true);
    m_CurrentIndex = ui::checkedCast<Integer>(trvQueue->indexOfTopLevelItem(entry) + 1);
    m_CurrentAlias = queueKey(m_CurrentIndex);
    m_mci.OpenMedia(VideoWindow, m_CurrentAlias, queueKey(m_CurrentIndex), DeviceType);
    m_mci.PlayMedia(m_CurrentAlias, {}, {});
}

// Dropped files go to the playlist, not to the queue.
void frmMain::trvQueue_OLEDragDrop(ui::DataObject &Data, Long &Effect)
{
    QStringList names;
    for (const QString &name : Data.Files)
        if (name.size() > 1)
            names << name;
    addFiles(names, false);
    Effect = 0;
}

void frmMain::cmdMoveUp_Click() { moveQueueEntry(-1); }
void frmMain::cmdMoveDown_Click() { moveQueueEntry(+1); }

// The selected entry (key and title together) trades places with its neighbour and stays selected.
void frmMain::moveQueueEntry(int offset)
{
    skipOnError([&] {
        QTreeWidgetItem *entry = selectedQueueEntry();
        if (!entry)
            return;
        const int from = trvQueue->indexOfTopLevelItem(entry);
        const int to = from + offset;
        const QTreeWidgetItem *neighbour = trvQueue->topLevelItem(to);
        if (!neighbour || keyOf(neighbour).size() <= 1)
            return;
        trvQueue->takeTopLevelItem(from);
        trvQueue->insertTopLevelItem(to, entry);
        trvQueue->setCurrentItem(entry);
        // The current item keeps its number with it: otherwise the fade would take the item on air.
        if (m_CurrentIndex == from + 1)
            m_CurrentIndex = Integer(to + 1);
        else if (m_CurrentIndex == to + 1)
            m_CurrentIndex = Integer(from + 1);
    });
    trvQueue->setFocus();
}

void frmMain::cmdInsertAudio_Click()
{
    if (m_queueStepRunning)
        return;
    const QScopedValueRollback step(m_queueStepRunning, true);
    const QString logo = QStringLiteral("logo");
    m_mci.CloseMedia(logo);
    m_mci.OpenMedia(VideoWindow, logo, LogoFile, DeviceType);
    m_mci.PlayMedia(logo, {}, {});
}

// Queue advance and crossfade.

void frmMain::OpenQueueItem()
{
    stopOnError([this] {
        if (m_CurrentIndex < 0)
            m_CurrentIndex = 0;
        m_CurrentAlias = queueKey(m_CurrentIndex);
        m_mci.OpenMedia(VideoWindow, m_CurrentAlias, m_CurrentAlias, DeviceType);
    });
}

void frmMain::PlayQueueItem()
{
    if (m_mci.PlayMedia(m_CurrentAlias, {}, {}) == Success)
        // Enabling leaves a running timer as it is: the near-end tick plays every 200 ms once past its
        // threshold, and a restart would keep the slower timers from ever firing.
        for (QTimer *t : {&tmrCloseOld, &tmrNearEnd, &tmrProgressCurrent, &tmrFade})
            if (!t->isActive())
                t->start();
}

void frmMain::tmrNearEnd_Timer()
{
    // A threshold that cannot be read never advances the queue.
    bool nearEnd = false;
    skipOnError([&] { nearEnd = pbrCurrent.value() > setting(txtNearEndThreshold); });
    if (!nearEnd || m_queueStepRunning)
        return;
    const QScopedValueRollback step(m_queueStepRunning, true);
    skipOnError([this] { m_CurrentIndex = ui::addInteger(m_CurrentIndex, 1); });
    OpenQueueItem();
    skipOnError([this] { PlayQueueItem(); });
    skipOnError([this] { RefreshVolumeSliders(); });
    statusPanels[2]->setText("Queue item: " + m_CurrentAlias);
}

void frmMain::tmrFade_Timer()
{
    stopOnError([this] {
        const QString previous = queueKey(m_CurrentIndex - 1);
        if (!(pbrCurrent.value() > setting(txtFadeStartThreshold) || m_Fading))
            return;
        const Integer step = setting(txtFadeStep);
        const QString all = QStringLiteral("all");
        // Below 0 the volume is refused: a remainder smaller than the step stays until the item ends.
        m_mci.SetVolume(previous, all, ui::subLong(m_mci.GetVolume(previous, all), step));
        m_Fading = true;
        if (m_mci.GetVolume(previous, all) < 1) {
            m_Fading = false;
            m_mci.CloseMedia(queueKey(m_CurrentIndex - 1));
        }
    });
}

void frmMain::tmrCloseOld_Timer()
{
    stopOnError([this] {
        const QString previous = queueKey(m_CurrentIndex - 1);
        Long length = 0; // read afresh on every tick
        if (!m_mci.IsAtEnd(previous, length))
            return;
        m_mci.CloseMedia(previous);
        m_mci.CloseMedia(queueKey(m_CurrentIndex - 2));
        m_Fading = false;
    });
}

// Channels and volume of the current queue item; the devices' answers are not looked at.

void frmMain::setChannels(const QString &left, const QString &right)
{
    m_mci.SetChannel(m_CurrentAlias, QStringLiteral("left"), left);
    m_mci.SetChannel(m_CurrentAlias, QStringLiteral("right"), right);
}

void frmMain::opnAll_Click() { setChannels(QStringLiteral("on"), QStringLiteral("on")); }
void frmMain::opnLeft_Click() { setChannels(QStringLiteral("on"), QStringLiteral("off")); }
void frmMain::opnRight_Click() { setChannels(QStringLiteral("off"), QStringLiteral("on")); }
void frmMain::opnOff_Click() { setChannels(QStringLiteral("off"), QStringLiteral("off")); }

// A slider stands for 100 - its position: full volume at the top.
void frmMain::sldLeftVol_Scroll()
{
    m_mci.SetVolume(m_CurrentAlias, QStringLiteral("left"), 100 - sldLeftVol->value());
}

void frmMain::sldRightVol_Scroll()
{
    m_mci.SetVolume(m_CurrentAlias, QStringLiteral("right"), 100 - sldRightVol->value());
}

void frmMain::sldMasterVol_Scroll()
{
    m_mci.SetVolume(m_CurrentAlias, QStringLiteral("all"), 100 - sldMasterVol->value());
    RefreshVolumeSliders();
}

void frmMain::RefreshVolumeSliders()
{
    const std::pair<const char *, QSlider *> channels[] = {
        {"left", sldLeftVol}, {"right", sldRightVol}, {"all", sldMasterVol}};
    for (const auto &[channel, slider] : channels) {
        const Long volume = m_mci.GetVolume(m_CurrentAlias, QString::fromLatin1(channel));
        if (volume != -1) {
            const QSignalBlocker showOnly(slider); // showing the device's volume is no move of the slider
            slider->setValue(ui::subLong(100, volume));
        }
    }
}

} // namespace app
