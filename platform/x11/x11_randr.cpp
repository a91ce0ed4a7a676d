/*
 * Reads monitor areas and mode timings from the server, asking anew at each call and keeping
 * nothing between calls. Both entry points first check for the RandR version they need, and give
 * an empty result when it is missing or the server's answer is null. What Xlib allocates is freed
 * here, so callers own only plain values.
 */
#include "platform/x11/x11_randr.h"

#include <X11/extensions/Xrandr.h>

namespace platform::x11 {
namespace {

bool has_randr(::Display* d, int major, int minor)
{
    int event_base = 0, error_base = 0, has_major = 0, has_minor = 0;
    // The version is asked for only once the extension is found. For 1.3, a server with 1.2 fails
    // while 1.6 and 2.0 pass.
    return XRRQueryExtension(d, &event_base, &error_base) && XRRQueryVersion(d, &has_major, &has_minor) &&
           (has_major > major || (has_major == major && has_minor >= minor));
}

// The CRTC's mode, and whether it shows `point` (any point, for none).
struct CrtcMode {
    RRMode mode = None;
    bool shows = false;
};

CrtcMode crtc_mode(::Display* d, XRRScreenResources* resources, RRCrtc crtc, std::optional<gfx::Point> point)
{
    CrtcMode found;
    XRRCrtcInfo* info = XRRGetCrtcInfo(d, resources, crtc);
    if (!info)
        return found;
    found.mode = info->mode;
    // Right and bottom are the last pixels inside: 1280 wide at x 1920 ends at 3199.
    const gfx::Rect area{info->x, info->y, info->x + static_cast<int>(info->width) - 1,
                         info->y + static_cast<int>(info->height) - 1};
    // A CRTC without a mode shows nothing, even when no point is given.
    found.shows = info->mode != None && (!point || area.contains(*point));
    XRRFreeCrtcInfo(info);
    return found;
}

RRMode primary_mode(::Display* d, XRRScreenResources* resources)
{
    const RROutput primary = XRRGetOutputPrimary(d, DefaultRootWindow(d));
    if (primary == None)
        return None;
    RRMode mode = None;
    if (XRROutputInfo* output = XRRGetOutputInfo(d, resources, primary)) {
        // A primary output without a CRTC leaves None, which sends shown_mode on to the CRTCs in
        // turn.
        if (output->crtc != None)
            mode = crtc_mode(d, resources, output->crtc, std::nullopt).mode;
        XRRFreeOutputInfo(output);
    }
    return mode;
}

RRMode shown_mode(::Display* d, XRRScreenResources* resources, std::optional<gfx::Point> point)
{
    if (!point)
        if (const RRMode mode = primary_mode(d, resources); mode != None)
            return mode;
    // A point that no CRTC covers ends in None: the primary's mode does not stand in for it.
    for (int i = 0; i < resources->ncrtc; ++i)
        if (const CrtcMode crtc = crtc_mode(d, resources, resources->crtcs[i], point); crtc.shows)
            return crtc.mode;
    return None;
}

}  // namespace

std::vector<MonitorArea> monitors(::Display* d)
{
    std::vector<MonitorArea> found;
    if (!has_randr(d, 1, 5))
        return found;
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
    if (!info)
        return found;
    for (int i = 0; i < count; ++i)
        if (info[i].width > 0 && info[i].height > 0)
            found.push_back({{info[i].x, info[i].y, info[i].x + info[i].width - 1, info[i].y + info[i].height - 1},
                             info[i].primary != 0});
    XRRFreeMonitors(info);
    return found;
}

std::optional<ModeTiming> mode_at(::Display* d, std::optional<gfx::Point> point)
{
    if (!has_randr(d, 1, 3))
        return std::nullopt;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    if (!resources)
        return std::nullopt;
    std::optional<ModeTiming> timing;
    const RRMode mode = shown_mode(d, resources, point);
    // The CRTC gives only the mode's id, so its timing is looked up here and copied before the
    // resources are freed.
    for (int i = 0; mode != None && i < resources->nmode; ++i) {
        const XRRModeInfo& m = resources->modes[i];
        if (m.id == mode)
            timing = ModeTiming{m.dotClock, m.hTotal, m.vTotal, (m.modeFlags & RR_DoubleScan) != 0,
                                (m.modeFlags & RR_Interlace) != 0};
    }
    XRRFreeScreenResources(resources);
    return timing;
}

}  // namespace platform::x11
