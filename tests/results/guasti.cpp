// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Velmora di parole developers
// Faults of a disk and of a file system under a real writer process, loaded with LD_PRELOAD.
//
//   GUASTO_FILE=<text>     the files concerned: those whose path contains the text
//   GUASTO_SPAZIO=<bytes>  what still fits on the disk for them: the write that crosses it is cut
//                          short, the next one fails with ENOSPC
//   GUASTO_SENZA_LINK=1    a file system without hard links: link() fails with EPERM
//   GUASTO_PAUSA_MS=<ms>   a pause right after a file concerned is created exclusively
//                          (O_CREAT|O_EXCL), before anything is written into it; "GUASTO pausa" on
//                          stderr tells a watching test the process is in it
//   GUASTO_PAUSA_ALLA=<n>  only at the n-th such creation of the process

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

template <typename F> F vera(const char* nome)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

bool riguarda(const char* percorso)
{
    const char* filtro = getenv("GUASTO_FILE");
    return filtro && *filtro && percorso && strstr(percorso, filtro);
}

bool riguardaFd(int fd)
{
    char link[64];
    char percorso[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, percorso, sizeof percorso - 1);
    if (n <= 0)
        return false;
    percorso[n] = '\0';
    return riguarda(percorso);
}

std::atomic<long long> spazio{-1}; // -1: not read yet
std::atomic<int> creazioni{0};

long long spazioRestante()
{
    long long s = spazio.load();
    if (s == -1) {
        const char* v = getenv("GUASTO_SPAZIO");
        s = v ? atoll(v) : -2; // -2: no limit
        spazio.store(s);
    }
    return s;
}

void dopoCreazione(const char* percorso, int flags, int fd)
{
    if (fd < 0 || (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL) || !riguarda(percorso))
        return;
    const char* ms = getenv("GUASTO_PAUSA_MS");
    if (!ms)
        return;
    const int n = ++creazioni;
    const char* alla = getenv("GUASTO_PAUSA_ALLA");
    if (alla && atoi(alla) != n)
        return;
    fprintf(stderr, "GUASTO pausa %s\n", percorso);
    fflush(stderr);
    const long long durata = atoll(ms);
    timespec t{static_cast<time_t>(durata / 1000), static_cast<long>(durata % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

mode_t modo(int flags, va_list& argomenti)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(argomenti, unsigned))
               : 0;
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* dati, size_t n)
{
    static auto vero = vera<ssize_t (*)(int, const void*, size_t)>("write");
    if (spazioRestante() < 0 || !riguardaFd(fd))
        return vero(fd, dati, n);
    const long long resto = spazio.load();
    if (resto == 0) {
        errno = ENOSPC;
        return -1;
    }
    const size_t quanto = n < static_cast<size_t>(resto) ? n : static_cast<size_t>(resto);
    const ssize_t scritti = vero(fd, dati, quanto);
    if (scritti > 0)
        spazio -= scritti;
    return scritti;
}

int link(const char* da, const char* a)
{
    static auto vero = vera<int (*)(const char*, const char*)>("link");
    if (getenv("GUASTO_SENZA_LINK")) {
        errno = EPERM;
        return -1;
    }
    return vero(da, a);
}

int linkat(int dirDa, const char* da, int dirA, const char* a, int flags)
{
    static auto vero = vera<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (getenv("GUASTO_SENZA_LINK")) {
        errno = EPERM;
        return -1;
    }
    return vero(dirDa, da, dirA, a, flags);
}

#define GUASTI_OPEN(nome)                                                                          \
    int nome(const char* percorso, int flags, ...)                                                 \
    {                                                                                              \
        static auto vero = vera<int (*)(const char*, int, ...)>(#nome);                            \
        va_list argomenti;                                                                         \
        va_start(argomenti, flags);                                                                \
        const mode_t m = modo(flags, argomenti);                                                   \
        va_end(argomenti);                                                                         \
        const int fd = vero(percorso, flags, m);                                                   \
        dopoCreazione(percorso, flags, fd);                                                        \
        return fd;                                                                                 \
    }
GUASTI_OPEN(open)
GUASTI_OPEN(open64)

#define GUASTI_OPENAT(nome)                                                                        \
    int nome(int cartella, const char* percorso, int flags, ...)                                   \
    {                                                                                              \
        static auto vero = vera<int (*)(int, const char*, int, ...)>(#nome);                       \
        va_list argomenti;                                                                         \
        va_start(argomenti, flags);                                                                \
        const mode_t m = modo(flags, argomenti);                                                   \
        va_end(argomenti);                                                                         \
        const int fd = vero(cartella, percorso, flags, m);                                         \
        dopoCreazione(percorso, flags, fd);                                                        \
        return fd;                                                                                 \
    }
GUASTI_OPENAT(openat)
GUASTI_OPENAT(openat64)
}
