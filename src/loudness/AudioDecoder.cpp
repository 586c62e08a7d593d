/*
 * Decodes the best audio stream of a file with FFmpeg into interleaved float samples at the
 * stream's own rate and channel layout, and tags each channel with the role it plays in loudness
 * measurement. The constructor opens everything through State, and each call to read then returns
 * one decoded frame until the stream ends. nextFrame and feed keep the decoder supplied with
 * packets and then drain it at end of file. Every failure throws LoudnessError naming the file.
 */
#include "loudness/AudioDecoder.h"

#include "loudness/LoudnessError.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace loudness {

namespace {

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Front left and right, centre, and side or back pairs get their roles, and the low-frequency
// channel is left out of the measurement.
AudioDecoder::Channel role(const AVChannelLayout &layout, int index)
{
    using C = AudioDecoder::Channel;
    if (layout.nb_channels == 1)
        return C::DualMono; // a mono file is heard from both speakers
    switch (av_channel_layout_channel_from_index(&layout, index)) {
    case AV_CHAN_FRONT_LEFT:
        return C::Left;
    case AV_CHAN_FRONT_RIGHT:
        return C::Right;
    case AV_CHAN_FRONT_CENTER:
        return C::Centre;
    case AV_CHAN_BACK_LEFT:
    case AV_CHAN_SIDE_LEFT:
        return C::LeftSurround;
    case AV_CHAN_BACK_RIGHT:
    case AV_CHAN_SIDE_RIGHT:
        return C::RightSurround;
    case AV_CHAN_LOW_FREQUENCY:
        return C::Unused;
    default:
        // Channels without a known place count as the first two do, by their order.
        return index == 0 ? C::Left : index == 1 ? C::Right : C::Unused;
    }
}

} // namespace

// Owns every FFmpeg object; the destructor frees them in reverse order of creation, and the free
// calls accept null, so a partly opened State is released too. flushing marks that end of file was
// sent to the decoder; done marks that no frame will follow.
struct AudioDecoder::State {
    QString path;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *resampler = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    int rate = 0;
    std::vector<Channel> channels;
    bool flushing = false, done = false;

    ~State()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // For example, a file that will not open gives "path: cannot be measured (cannot be opened:
    // reason)", where the reason is FFmpeg's text for the code; a code of 0 leaves the reason out.
    [[noreturn]] void fail(const QString &what, int code = 0) const
    {
        const QString why = code ? QStringLiteral("%1: %2").arg(what, avError(code)) : what;
        throw LoudnessError(QStringLiteral("%1: cannot be measured (%2)").arg(path, why).toStdString());
    }

    void open()
    {
        if (int error = avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr); error < 0)
            fail(QStringLiteral("cannot be opened"), error);
        if (int error = avformat_find_stream_info(format, nullptr); error < 0)
            fail(QStringLiteral("cannot be read"), error);
        const AVCodec *decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder)
            fail(QStringLiteral("no audio in it"));
        codec = avcodec_alloc_context3(decoder);
        if (!codec)
            fail(QStringLiteral("out of memory"));
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        if (int error = avcodec_open2(codec, decoder, nullptr); error < 0)
            fail(QStringLiteral("no decoder"), error);
        // An unordered layout is replaced by the default layout for its channel count, so role can
        // find channel positions by index.
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&codec->ch_layout, codec->ch_layout.nb_channels);
        rate = codec->sample_rate;
        if (rate <= 0 || codec->ch_layout.nb_channels <= 0)
            fail(QStringLiteral("no audio format"));
        for (int i = 0; i < codec->ch_layout.nb_channels; ++i)
            channels.push_back(role(codec->ch_layout, i));
        // The resampler only converts the sample format to packed float and keeps the layout and
        // rate. If allocation succeeds but swr_init fails, error is still 0, so the message
        // carries no FFmpeg reason.
        if (int error = swr_alloc_set_opts2(&resampler, &codec->ch_layout, AV_SAMPLE_FMT_FLT, rate, &codec->ch_layout,
                                            codec->sample_fmt, rate, 0, nullptr);
            error < 0 || swr_init(resampler) < 0)
            fail(QStringLiteral("no sample conversion"), error);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!packet || !frame)
            fail(QStringLiteral("out of memory"));
    }

    // The next frame from the decoder; false at the end of the stream.
    bool nextFrame()
    {
        while (!done) {
            // EAGAIN means the decoder needs input before it can give a frame, so feed supplies
            // some and the loop asks again.
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                return true;
            if (received == AVERROR_EOF) {
                done = true;
                break;
            }
            if (received != AVERROR(EAGAIN))
                fail(QStringLiteral("cannot be decoded"), received);
            feed();
        }
        return false;
    }

    void feed()
    {
        if (flushing) {
            done = true; // the decoder asked for more after it was drained
            return;
        }
        // Packets from other streams are dropped; the loop returns once a packet of the audio
        // stream has been sent, or the end of the file is reached.
        for (;;) {
            const int read = av_read_frame(format, packet);
            if (read == AVERROR_EOF) {
                flushing = true;
                // A null packet puts the decoder into draining, so it returns its buffered frames
                // and then AVERROR_EOF.
                avcodec_send_packet(codec, nullptr);
                return;
            }
            if (read < 0)
                fail(QStringLiteral("cannot be read"), read);
            const bool ours = packet->stream_index == stream;
            // A damaged packet is skipped as a player skips it; the rest of the song still counts.
            const int sent = ours ? avcodec_send_packet(codec, packet) : 0;
            av_packet_unref(packet);
            if (sent < 0 && sent != AVERROR_INVALIDDATA)
                fail(QStringLiteral("cannot be decoded"), sent);
            if (ours)
                return;
        }
    }
};

// If open throws, the already built State is destroyed and frees whatever was allocated.
AudioDecoder::AudioDecoder(const QString &path) : m(std::make_unique<State>())
{
    m->path = path;
    m->open();
}

AudioDecoder::~AudioDecoder() = default;

int AudioDecoder::rate() const { return m->rate; }

const std::vector<AudioDecoder::Channel> &AudioDecoder::channels() const { return m->channels; }

bool AudioDecoder::read(std::vector<float> &samples)
{
    if (!m->nextFrame())
        return false;
    const int channels = int(m->channels.size());
    // The buffer is sized to the converter's upper bound, then trimmed to the frames actually
    // written. For example, 1152 input samples in stereo reserve at least 2304 floats.
    samples.resize(size_t(swr_get_out_samples(m->resampler, m->frame->nb_samples)) * channels);
    auto *out = reinterpret_cast<uint8_t *>(samples.data());
    const int frames = swr_convert(m->resampler, &out, int(samples.size() / channels),
                                   const_cast<const uint8_t **>(m->frame->extended_data), m->frame->nb_samples);
    // The frame is released before the error check so it can be reused by the next receive.
    av_frame_unref(m->frame);
    if (frames < 0)
        m->fail(QStringLiteral("cannot be converted"), frames);
    samples.resize(size_t(frames) * channels);
    return true;
}

} // namespace loudness
