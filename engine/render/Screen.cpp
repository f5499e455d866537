/*
 * Holds one process-wide screen size and density and announces size changes.
 */
#include "engine/render/Screen.h"

namespace engine {

namespace {
int g_width = 1920;
int g_height = 1080;
float g_dpi = 326;
}  // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
void Screen::SetResolution(int w, int h) {
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    // Compared after clamping: at 1 x 1, asking for 0 x 0 raises nothing. The new size is stored
    // before the event, so listeners can read it back.
    if (w == g_width && h == g_height) return;
    g_width = w;
    g_height = h;
    resized().Raise(w, h);
}
float Screen::dpi() {
    return g_dpi;
}
void Screen::SetDpi(float d) {
    if (d > 0) g_dpi = d;
}
Event<int, int>& Screen::resized() {
    static Event<int, int>* e = new Event<int, int>;  // never destroyed: listeners may leave during exit
    return *e;
}

}  // namespace engine
