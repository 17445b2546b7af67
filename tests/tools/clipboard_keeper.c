/* A stand-in for a desktop clipboard manager, keeping the X CLIPBOARD the way the common ones
 * do: it copies the text each time the clipboard changes hands, takes the clipboard over with
 * that copy once its owner is gone, and answers the SAVE_TARGETS request that a program makes
 * on its way out by copying the text then. Each copy kept is noted on standard output as one
 * line, "kept:" and the text's bytes in hex ("kept-none" when the owner gave no text). Runs
 * until it is ended. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static Display* display;
static Window self;
static Atom clipboard, manager, utf8, targets, save_targets, keep_property;
static unsigned char* kept;
static unsigned long kept_size;
static int have_kept;
/* A SAVE_TARGETS request waits for the copy it asked for. */
static XSelectionRequestEvent saving;
static int is_saving;

static void note(void) {
  if (!have_kept) {
    printf("kept-none\n");
  } else {
    printf("kept:");
    for (unsigned long i = 0; i < kept_size; ++i) printf("%02x", kept[i]);
    printf("\n");
  }
  fflush(stdout);
}

static void ask_for_text(Time time) {
  XConvertSelection(display, clipboard, utf8, keep_property, self, time);
}

static void took_text(XSelectionEvent* event) {
  free(kept);
  kept = NULL;
  kept_size = 0;
  have_kept = 0;
  if (event->property != None) {
    Atom type;
    int format;
    unsigned long left;
    unsigned char* data = NULL;
    XGetWindowProperty(display, self, keep_property, 0, 1 << 20, True, AnyPropertyType, &type,
                       &format, &kept_size, &left, &data);
    kept = malloc(kept_size + 1);
    if (data) memcpy(kept, data, kept_size);
    if (data) XFree(data);
    have_kept = 1;
  }
  note();
  if (is_saving) {
    XEvent reply = {0};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = saving.requestor;
    reply.xselection.selection = saving.selection;
    reply.xselection.target = saving.target;
    reply.xselection.property = saving.property;
    reply.xselection.time = saving.time;
    XSendEvent(display, saving.requestor, False, NoEventMask, &reply);
    is_saving = 0;
  }
}

static void answer(XSelectionRequestEvent* request) {
  XEvent reply = {0};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  reply.xselection.property = None;
  Atom property = request->property != None ? request->property : request->target;
  if (request->selection == manager && request->target == save_targets) {
    saving = *request;
    is_saving = 1;
    ask_for_text(request->time);
    return;
  }
  if (request->selection == clipboard && have_kept) {
    if (request->target == targets) {
      Atom offered[] = {targets, utf8};
      XChangeProperty(display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                      (unsigned char*)offered, 2);
      reply.xselection.property = property;
    } else if (request->target == utf8) {
      XChangeProperty(display, request->requestor, property, utf8, 8, PropModeReplace, kept,
                      (int)kept_size);
      reply.xselection.property = property;
    }
  } else if (request->selection == manager && request->target == targets) {
    Atom offered[] = {targets, save_targets};
    XChangeProperty(display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)offered, 2);
    reply.xselection.property = property;
  }
  XSendEvent(display, request->requestor, False, NoEventMask, &reply);
}

int main(void) {
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "clipboard-keeper: cannot open display\n");
    return 1;
  }
  int fixes_event, fixes_error;
  if (!XFixesQueryExtension(display, &fixes_event, &fixes_error)) {
    fprintf(stderr, "clipboard-keeper: no XFixes\n");
    return 1;
  }
  clipboard = XInternAtom(display, "CLIPBOARD", False);
  manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  utf8 = XInternAtom(display, "UTF8_STRING", False);
  targets = XInternAtom(display, "TARGETS", False);
  save_targets = XInternAtom(display, "SAVE_TARGETS", False);
  keep_property = XInternAtom(display, "CLIPBOARD_KEEPER", False);
  self = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, manager, self, CurrentTime);
  XFixesSelectSelectionInput(display, self, clipboard,
                             XFixesSetSelectionOwnerNotifyMask |
                                 XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == fixes_event + XFixesSelectionNotify) {
      XFixesSelectionNotifyEvent* change = (XFixesSelectionNotifyEvent*)&event;
      if (change->owner == self) continue;
      if (change->subtype == XFixesSetSelectionOwnerNotify && change->owner != None) {
        ask_for_text(change->selection_timestamp);
      } else if (have_kept) {
        /* The owner is gone: the copy takes its place. */
        XSetSelectionOwner(display, clipboard, self, CurrentTime);
      }
    } else if (event.type == SelectionNotify && event.xselection.selection == clipboard) {
      took_text(&event.xselection);
    } else if (event.type == SelectionRequest) {
      answer(&event.xselectionrequest);
    }
  }
}
