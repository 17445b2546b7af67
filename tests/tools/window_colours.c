/* Prints how many distinct colours a window shows (counted up to 256), read straight from
 * the X server: quick enough to poll for the first painted frame. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

enum { kCap = 256 };

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: window-colours WINDOW-ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  Window window = (Window)strtoul(argv[1], NULL, 0);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return 1;
  unsigned long seen[kCap];
  int count = 0;
  for (int y = 0; y < image->height && count < kCap; y += 2) {
    for (int x = 0; x < image->width && count < kCap; x += 2) {
      unsigned long pixel = XGetPixel(image, x, y);
      int known = 0;
      for (int i = 0; i < count && !known; ++i) known = seen[i] == pixel;
      if (!known) seen[count++] = pixel;
    }
  }
  printf("%d\n", count);
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
