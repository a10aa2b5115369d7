// A library planted in the working folder under the name of one the program
// needs. Loading it leaves a mark in the folder the program was started in.
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void leaveMark()
{
    const int fd = ::open("PLANTED_LIBRARY_LOADED", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
        ::close(fd);
}
