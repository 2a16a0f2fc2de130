/*
 * Deletes the GL objects behind textures, buffers and pipelines, reads pixels back, and looks for
 * entry functions in shader text. GL calls reach the context as closures: the destructors pass
 * theirs to `async`, `readBytes` passes its own to `sync`. The methods named for the GPU thread
 * call GL directly, so they belong inside such a closure.
 */
#include "platform/gpu/Gpu.hpp"

#include "platform/gpu/Context.hpp"
#include "platform/gpu/Gl.hpp"
#include "platform/gpu/GpuSwitches.hpp"

#include <cctype>
#include <cstring>

namespace marlet::platform::gpu {

Texture::~Texture() {
    // The closure takes the name by value, as nothing of this object may be touched once its
    // destructor is over.
    context_->async([name = name_] { glDeleteTextures(1, &name); });
}

std::vector<std::uint8_t> Texture::readBytes() const {
    std::vector<std::uint8_t> bytes;
    // `bytes` is captured by reference, so the closure has to be done before this returns.
    context_->sync([&] { readBytesOnGpuThread(bytes); });
    return bytes;
}

void Texture::readBytesOnGpuThread(std::vector<std::uint8_t>& bytes) const {
    // A half-float texture gives an empty result, not zeros, so check the size before indexing
    // pixels.
    if (format_ == PixelFormat::rgba16Float) {
        bytes.clear();
        return;
    }
    bytes.resize(static_cast<std::size_t>(width_) * 4 * static_cast<std::size_t>(height_));
    readRowsOnGpuThread(0, height_, bytes.data());
}

void Texture::readRowsOnGpuThread(int top, int count, std::uint8_t* rows) const {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    const std::size_t size = row * static_cast<std::size_t>(count);
    if (format_ == PixelFormat::rgba16Float) {
        std::memset(rows, 0, size);
        return;
    }
    const GLenum order = format_ == PixelFormat::bgra8Unorm ? GL_BGRA : GL_RGBA;
    // GL's rows come bottom first: the band's bottom row is GL's row `height - top - count`.
    glGetTextureSubImage(name_, 0, 0, height_ - top - count, 0, width_, count, 1, order, GL_UNSIGNED_BYTE,
                         static_cast<GLsizei>(size), rows);
    // Turns the band over in place. With height 4, top 1 and count 2, GL gives its rows 1 and 2,
    // which are rows 2 and 1 from the top; one swap puts them in order.
    std::vector<std::uint8_t> swap(row);
    for (int upperRow = 0, lowerRow = count - 1; upperRow < lowerRow; ++upperRow, --lowerRow) {
        auto* upper = rows + static_cast<std::size_t>(upperRow) * row;
        auto* lower = rows + static_cast<std::size_t>(lowerRow) * row;
        std::memcpy(swap.data(), upper, row);
        std::memcpy(upper, lower, row);
        std::memcpy(lower, swap.data(), row);
    }
}

Buffer::~Buffer() {
    context_->async([name = name_] { glDeleteBuffers(1, &name); });
}

bool Library::hasFunction(const std::string& name) const {
    if (GpuSwitches::current().isMissing(name)) {
        return false;
    }
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (auto at = source_.find(name); at != std::string::npos; at = source_.find(name, at + 1)) {
        auto after = at + name.size();
        while (after < source_.size() && std::isspace(static_cast<unsigned char>(source_[after]))) {
            ++after;
        }
        // The name must stand alone as a word: `paint` is not found in `repaint(` or `paintOver(`,
        // but is in `paint (`.
        if ((at == 0 || !isWord(source_[at - 1])) && after < source_.size() && source_[after] == '(') {
            return true;
        }
    }
    return false;
}

RenderPipeline::~RenderPipeline() {
    context_->async([program = program_] { glDeleteProgram(program); });
}

ComputePipeline::~ComputePipeline() {
    context_->async([program = program_] { glDeleteProgram(program); });
}

} // namespace marlet::platform::gpu
