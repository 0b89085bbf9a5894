// A reader waits for a write() under way to end: here one held up in the
// middle of its bytes, as a write waits for its disk, by taking its source
// from memory that a userfaultfd gives only when the test says so.

#include "platform/posix/write_barrier.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/userfaultfd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace quorvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPage = 4096;

// The one-letter state of a thread of this process ('S' sleeping, 'D'
// waiting uninterruptibly, as for a lock).
char StateOf(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

TEST(WriteBarrierTest, WaitsForAWriteHeldUpHalfWay)
{
    testing::ScratchFolder scratch("quorvane-barrier");
    struct statfs where {};
    ASSERT_EQ(::statfs(scratch.Path().c_str(), &where), 0);
    if (where.f_type != EXT4_SUPER_MAGIC && where.f_type != BTRFS_SUPER_MAGIC && where.f_type != TMPFS_MAGIC)
        GTEST_SKIP() << "this file system lets no reader wait for a write";
    const int uffd = static_cast<int>(::syscall(SYS_userfaultfd, O_CLOEXEC));
    if (uffd < 0)
        GTEST_SKIP() << "no userfaultfd here (" << std::strerror(errno) << ")";
    uffdio_api api{UFFD_API, 0, 0};
    ASSERT_EQ(::ioctl(uffd, UFFDIO_API, &api), 0);

    // The write's source: one page it has, then one the fault holds up.
    void *mapped = ::mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto *source = static_cast<std::uint8_t *>(mapped);
    std::memset(source, 'B', kPage);
    uffdio_register region{{reinterpret_cast<std::uintptr_t>(source + kPage), kPage}, UFFDIO_REGISTER_MODE_MISSING, 0};
    ASSERT_EQ(::ioctl(uffd, UFFDIO_REGISTER, &region), 0);

    const fs::path path = scratch.Path() / "image.bin";
    std::ofstream(path, std::ios::binary) << std::string(2 * kPage, 'A');
    const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_GE(reader, 0);

    std::atomic<bool> written{false};
    std::thread write([&] {
        (void)::pwrite(writer, source, 2 * kPage, 0);
        written = true;
    });
    // The write is held up in its second page.
    pollfd fault{uffd, POLLIN, 0};
    ASSERT_EQ(::poll(&fault, 1, 10000), 1);
    uffd_msg message{};
    ASSERT_EQ(::read(uffd, &message, sizeof message), static_cast<ssize_t>(sizeof message));
    ASSERT_EQ(message.event, UFFD_EVENT_PAGEFAULT);

    std::atomic<pid_t> waiterId{0};
    std::atomic<bool> back{false};
    // What the file holds the moment the wait ends: the writer's own thread
    // may not yet be back from its call, but the bytes are all there.
    std::string seenWhenBack(2 * kPage, '?');
    std::thread wait([&] {
        waiterId = static_cast<pid_t>(::syscall(SYS_gettid));
        AwaitWriteUnderWay(reader);
        (void)::pread(reader, seenWhenBack.data(), seenWhenBack.size(), 0);
        back = true;
    });
    // The write goes on once the reader waits for it (or came back without).
    while (!back && (waiterId == 0 || StateOf(waiterId) != 'D'))
        std::this_thread::yield();
    uffdio_zeropage zero{{reinterpret_cast<std::uintptr_t>(source + kPage), kPage}, 0, 0};
    ASSERT_EQ(::ioctl(uffd, UFFDIO_ZEROPAGE, &zero), 0);
    write.join();
    wait.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(seenWhenBack, std::string(kPage, 'B') + std::string(kPage, '\0'))
        << "the reader came back while the write was under way";

    ::close(reader);
    ::close(writer);
    ::munmap(mapped, 2 * kPage);
    ::close(uffd);
}

} // namespace
} // namespace quorvane
