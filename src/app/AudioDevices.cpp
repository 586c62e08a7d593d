/*
 * Lists the audio outputs by starting a throwaway mpv engine, reading its audio-device-list array
 * and turning each map in it into a name and a description; field pulls one string out of such a
 * map.
 */
#include "app/AudioDevices.h"

#include <cstring>
#include <mpv/client.h>

namespace app {

namespace {

QString field(const mpv_node &map, const char *key)
{
    // Empty when the node is not a map, when the key is absent, or when its value is not a string.
    for (int i = 0; map.format == MPV_FORMAT_NODE_MAP && i < map.u.list->num; ++i)
        if (std::strcmp(map.u.list->keys[i], key) == 0 && map.u.list->values[i].format == MPV_FORMAT_STRING)
            return QString::fromUtf8(map.u.list->values[i].u.string);
    return {};
}

} // namespace

QList<AudioDevice> audioDevices()
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        return {};
    for (const char *option : {"config", "terminal", "video", "load-scripts"})
        mpv_set_option_string(mpv, option, "no");
    QList<AudioDevice> devices;
    mpv_node list;
    if (mpv_initialize(mpv) >= 0 && mpv_get_property(mpv, "audio-device-list", MPV_FORMAT_NODE, &list) >= 0) {
        for (int i = 0; list.format == MPV_FORMAT_NODE_ARRAY && i < list.u.list->num; ++i) {
            const AudioDevice device{field(list.u.list->values[i], "name"),
                                     field(list.u.list->values[i], "description")};
            if (!device.name.isEmpty())
                devices << device;
        }
        // Freed only when the read succeeded; the handle is destroyed either way.
        mpv_free_node_contents(&list);
    }
    mpv_terminate_destroy(mpv);
    return devices;
}

} // namespace app
