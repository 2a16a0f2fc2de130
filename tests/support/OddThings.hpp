#pragma once

#include "tests/support/FileMode.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace marlet::testing {

// What a test puts where the code under test writes a file of its own: each of the things that are
// not that file, and nothing. The person's file is what a link there leads to, whose bytes and mode a
// writer must leave as they are.
class OddThings {
public:
    enum class Kind { nothing, fifo, fifoWithReader, socket, device, symbolicLink, hardLink, folder };

    static constexpr Kind all[] = {Kind::nothing, Kind::fifo,         Kind::fifoWithReader, Kind::socket,
                                   Kind::device,  Kind::symbolicLink, Kind::hardLink,       Kind::folder};
    static constexpr std::string_view personsWords = "the person's own words\n";
    static constexpr unsigned personsMode = 0644;

    static std::string_view name(Kind kind) {
        constexpr std::string_view names[] = {"nothing",
                                              "a FIFO nobody reads",
                                              "a FIFO that is read",
                                              "a UNIX socket",
                                              "a device linked in",
                                              "a link to the person's file",
                                              "a second name of the person's file",
                                              "a folder"};
        return names[static_cast<int>(kind)];
    }
    // What stands at the path afterwards when the writer leaves it (a link is not followed).
    static std::filesystem::file_type type(Kind kind) {
        using Type = std::filesystem::file_type;
        constexpr Type types[] = {Type::not_found, Type::fifo,    Type::fifo,    Type::socket,
                                  Type::symlink,   Type::symlink, Type::regular, Type::directory};
        return types[static_cast<int>(kind)];
    }

    // The person's file, in `folder`, beside where the things are put.
    explicit OddThings(const std::filesystem::path& folder) : person_(folder / "person's file.txt") {}
    ~OddThings() { closeReader(); }
    OddThings(const OddThings&) = delete;
    OddThings& operator=(const OddThings&) = delete;

    const std::filesystem::path& personsFile() const { return person_; }

    // Puts `kind` at `path`, whose folder is made, after the person's file is made afresh.
    void put(Kind kind, const std::filesystem::path& path) {
        closeReader();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::remove(person_);
        std::ofstream(person_, std::ios::binary) << personsWords;
        std::filesystem::permissions(person_, std::filesystem::perms(personsMode));
        switch (kind) {
        case Kind::nothing:
            return;
        case Kind::fifo:
        case Kind::fifoWithReader:
            check(::mkfifo(path.c_str(), 0600), "mkfifo", path);
            if (kind == Kind::fifoWithReader) {
                reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                check(reader_ < 0 ? -1 : 0, "open the reader of", path);
            }
            return;
        case Kind::socket:
            return bindSocket(path);
        case Kind::device:
            return std::filesystem::create_symlink("/dev/null", path);
        case Kind::symbolicLink:
            return std::filesystem::create_symlink(person_, path);
        case Kind::hardLink:
            return std::filesystem::create_hard_link(person_, path);
        case Kind::folder:
            std::filesystem::create_directory(path);
            return;
        }
    }

    // Whether the person's file holds its own words with its own mode.
    bool personsFileIsUntouched() const {
        std::ifstream in(person_, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        return bytes == personsWords && modeOf(person_) == personsMode;
    }
    // What reached a FIFO's reader, which is to say nothing.
    std::string readerGot() const {
        char buffer[256];
        const ssize_t got = reader_ >= 0 ? ::read(reader_, buffer, sizeof buffer) : 0;
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
    }

private:
    static void check(int result, const char* what, const std::filesystem::path& path) {
        if (result != 0) {
            throw std::runtime_error(std::string(what) + " " + path.string());
        }
    }
    void bindSocket(const std::filesystem::path& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.string().size() >= sizeof address.sun_path) {
            throw std::runtime_error("socket path too long: " + path.string());
        }
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);
        check(bound, "bind", path);
    }
    void closeReader() {
        if (reader_ >= 0) {
            ::close(reader_);
            reader_ = -1;
        }
    }

    std::filesystem::path person_;
    int reader_ = -1;
};

} // namespace marlet::testing
