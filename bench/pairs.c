/* Runs two commands alternately (A B, then B A, ...) as whole processes and
 * prints the medians of their wall and CPU times, peak memory and page faults,
 * and the medians of the pairwise ratios B/A.
 *
 *   pairs RUNS A-ARGS... -- B-ARGS...
 *
 * Each run gets /dev/null as its input and outputs and must end with the
 * status its first run ended with (a usage error may be what is timed). The
 * commands are started with posix_spawn, so the runner adds little of
 * its own to what is measured. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct sample {
  double wall, cpu, rss_mib, faults;
};

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

static struct sample run(char** argv, int* expected_status) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  double start = now();
  if (posix_spawnp(&pid, argv[0], &files, NULL, argv, environ) != 0) {
    perror(argv[0]);
    exit(1);
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) {
    fprintf(stderr, "pairs: %s did not end normally\n", argv[0]);
    exit(1);
  }
  if (*expected_status < 0) *expected_status = WEXITSTATUS(status);
  if (WEXITSTATUS(status) != *expected_status) {
    fprintf(stderr, "pairs: %s ended with status %d, not %d\n", argv[0], WEXITSTATUS(status),
            *expected_status);
    exit(1);
  }
  struct sample s = {now() - start,
                     usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                         usage.ru_stime.tv_usec / 1e6,
                     usage.ru_maxrss / 1024.0, (double)(usage.ru_minflt + usage.ru_majflt)};
  posix_spawn_file_actions_destroy(&files);
  return s;
}

static int compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* values, int n) {
  qsort(values, n, sizeof *values, compare);
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int main(int argc, char** argv) {
  int split = 0;
  for (int i = 2; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) split = i;
  }
  int runs = argc > 1 ? atoi(argv[1]) : 0;
  if (runs < 1 || split < 3 || split + 1 >= argc) {
    fprintf(stderr, "usage: pairs RUNS A-ARGS... -- B-ARGS...\n");
    return 2;
  }
  argv[split] = NULL;
  char** a = argv + 2;
  char** b = argv + split + 1;
  int status_a = -1, status_b = -1;
  for (int i = 0; i < runs / 10 + 1; ++i) {  // warm the page cache first
    run(a, &status_a);
    run(b, &status_b);
  }
  double *v = malloc(sizeof(double) * runs * 10), *aw = v, *ac = v + runs, *am = v + 2 * runs,
         *bw = v + 3 * runs, *bc = v + 4 * runs, *bm = v + 5 * runs, *rw = v + 6 * runs,
         *rc = v + 7 * runs, *af = v + 8 * runs, *bf = v + 9 * runs;
  for (int i = 0; i < runs; ++i) {
    struct sample x, y;
    if (i % 2 == 0) {
      x = run(a, &status_a);
      y = run(b, &status_b);
    } else {
      y = run(b, &status_b);
      x = run(a, &status_a);
    }
    aw[i] = x.wall, ac[i] = x.cpu, am[i] = x.rss_mib, af[i] = x.faults;
    bw[i] = y.wall, bc[i] = y.cpu, bm[i] = y.rss_mib, bf[i] = y.faults;
    rw[i] = y.wall / x.wall;
    rc[i] = y.cpu / (x.cpu > 1e-6 ? x.cpu : 1e-6);
  }
  printf("A %-40.40s wall %9.3f ms  cpu %9.3f ms  peak %7.1f MiB  faults %6.0f\n", a[0],
         median(aw, runs) * 1e3, median(ac, runs) * 1e3, median(am, runs), median(af, runs));
  printf("B %-40.40s wall %9.3f ms  cpu %9.3f ms  peak %7.1f MiB  faults %6.0f\n", b[0],
         median(bw, runs) * 1e3, median(bc, runs) * 1e3, median(bm, runs), median(bf, runs));
  printf("B/A (median of %d paired ratios): wall %.2fx  cpu %.2fx\n", runs, median(rw, runs),
         median(rc, runs));
  return 0;
}
