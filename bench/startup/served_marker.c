/* Preloaded into orvelle by the startup benchmark, never built into the app.
 * The controller's first render gives the preview frame its document, which
 * links ./css/print.css: the first request for that file marks "page drawn".
 * Writes the CLOCK_MONOTONIC time of that request to $ORVELLE_BENCH_MARK. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

const char *webkit_uri_scheme_request_get_path(WebKitURISchemeRequest *request) {
  static const char *(*real)(WebKitURISchemeRequest *);
  static int marked;
  if (real == NULL) real = dlsym(RTLD_NEXT, "webkit_uri_scheme_request_get_path");
  const char *path = real(request);
  if (!marked && path != NULL && strcmp(path, "/css/print.css") == 0) {
    marked = 1;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE *mark = fopen(getenv("ORVELLE_BENCH_MARK"), "w");
    if (mark != NULL) {
      fprintf(mark, "%ld.%09ld\n", (long)now.tv_sec, now.tv_nsec);
      fclose(mark);
    }
  }
  return path;
}
