/* Sends keys to the focused window as a keyboard would (XTEST) and watches
 * what the X server draws into one window: after every drawing that XDAMAGE
 * reports, it reads a strip of that window and prints where the ink in it
 * ends. The benchmark maps that column to the number of characters shown.
 *
 * Commands on standard input, one a line:
 *   watch WINDOW X Y WIDTH HEIGHT   the strip, in the window's coordinates
 *   type COUNT INTERVAL_MS KEY      COUNT presses of KEY (an X keysym name)
 *   chord MODIFIER KEY              one press of KEY with MODIFIER held
 *   quit
 * Output lines, times in milliseconds since the epoch:
 *   sent INDEX TIME                 key INDEX (from 1) went out
 *   ink TIME COLUMN                 the last non-white column of the strip
 *                                   changed (-1: none)
 *   done                            the keys of a command have all gone out
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec time;
  clock_gettime(CLOCK_REALTIME, &time);
  return time.tv_sec * 1000.0 + time.tv_nsec / 1e6;
}

struct strip {
  Window window;
  int x, y, width, height;
  Damage damage;
  int last_column;
};

static int last_ink_column(Display* display, const struct strip* strip) {
  XImage* image = XGetImage(display, strip->window, strip->x, strip->y, (unsigned)strip->width, (unsigned)strip->height,
                            AllPlanes, ZPixmap);
  if (image == NULL) {
    if (getenv("PROBE_DEBUG")) fprintf(stderr, "no image\n");
    return -2;
  }
  int column = -1;
  for (int x = strip->width - 1; x >= 0 && column < 0; x--) {
    for (int y = 0; y < strip->height; y++) {
      if ((XGetPixel(image, x, y) & 0xffffff) != 0xffffff) {
        column = x;
        break;
      }
    }
  }
  XDestroyImage(image);
  return column;
}

static void report_ink(Display* display, struct strip* strip) {
  int column = last_ink_column(display, strip);
  if (column == strip->last_column) return;
  strip->last_column = column;
  printf("ink %.3f %d\n", now_ms(), column);
  fflush(stdout);
}

/* Handles what the server has sent, reading the strip once per batch of
 * damage. Reading it takes a round trip, during which Xlib may queue further
 * events without the connection showing them to poll(): those are handled
 * before returning. */
static void drain_events(Display* display, int damage_event, struct strip* strip) {
  for (;;) {
    int damaged = 0;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) damaged = 1;
      if (getenv("PROBE_DEBUG")) fprintf(stderr, "event %d\n", event.type);
    }
    if (!damaged || strip->damage == None) return;
    XDamageSubtract(display, strip->damage, None, None);
    report_ink(display, strip);
  }
}

static void wait_events(Display* display, int damage_event, struct strip* strip, double until) {
  struct pollfd connection = {.fd = ConnectionNumber(display), .events = POLLIN};
  for (;;) {
    drain_events(display, damage_event, strip);
    double left = until - now_ms();
    if (left <= 0) return;
    poll(&connection, 1, (int)(left + 1));
  }
}

static void press(Display* display, KeyCode modifier, KeyCode key) {
  if (modifier) XTestFakeKeyEvent(display, modifier, True, CurrentTime);
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  if (modifier) XTestFakeKeyEvent(display, modifier, False, CurrentTime);
  XFlush(display);
}

static KeyCode keycode_of(Display* display, const char* name) {
  KeySym symbol = XStringToKeysym(name);
  KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (code == 0) {
    fprintf(stderr, "key_paint_probe: no key %s\n", name);
    exit(2);
  }
  return code;
}

/* A watched window may be gone (its app has ended) when the probe reads it or
 * drops its damage object: that only ends the watch. */
static int ignore_error(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

int main(void) {
  XSetErrorHandler(ignore_error);
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "key_paint_probe: no display\n");
    return 2;
  }
  int damage_event, damage_error, xtest_event, xtest_error, major, minor;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    fprintf(stderr, "key_paint_probe: the X server lacks DAMAGE or XTEST\n");
    return 2;
  }
  struct strip strip = {.damage = None, .last_column = -3};
  struct pollfd inputs[2] = {{.fd = STDIN_FILENO, .events = POLLIN},
                             {.fd = ConnectionNumber(display), .events = POLLIN}};
  char line[256];
  for (;;) {
    drain_events(display, damage_event, &strip);
    poll(inputs, 2, -1);
    if (!(inputs[0].revents & (POLLIN | POLLHUP))) continue;
    if (fgets(line, sizeof line, stdin) == NULL) break;
    unsigned long window;
    int count, interval;
    char key[64], modifier[64];
    if (sscanf(line, "watch %lu %d %d %d %d", &window, &strip.x, &strip.y, &strip.width, &strip.height) == 5) {
      if (strip.damage != None) XDamageDestroy(display, strip.damage);
      strip.window = (Window)window;
      strip.damage = XDamageCreate(display, strip.window, XDamageReportNonEmpty);
      strip.last_column = -3;
      report_ink(display, &strip);
    } else if (sscanf(line, "type %d %d %63s", &count, &interval, key) == 3) {
      KeyCode code = keycode_of(display, key);
      double next = now_ms();
      for (int index = 1; index <= count; index++) {
        wait_events(display, damage_event, &strip, next);
        press(display, 0, code);
        printf("sent %d %.3f\n", index, now_ms());
        next += interval;
      }
      printf("done\n");
      fflush(stdout);
    } else if (sscanf(line, "chord %63s %63s", modifier, key) == 2) {
      press(display, keycode_of(display, modifier), keycode_of(display, key));
      printf("sent 1 %.3f\ndone\n", now_ms());
      fflush(stdout);
    } else if (strncmp(line, "quit", 4) == 0) {
      break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
