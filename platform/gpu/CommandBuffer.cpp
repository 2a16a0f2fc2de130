/*
 * Records render and compute passes, then runs them later as OpenGL work. Passes collect state and
 * draws without touching GL; commit moves them into a second CommandBuffer, which the context runs
 * through async. There, run replays the steps in recorded order, waits for the GPU, presents the
 * drawables if nothing failed, stores the outcome and calls the handlers. The two command buffers
 * share one CommandBufferCompletion, through which the caller waits and reads the error. Passes,
 * drawables and handlers have to be added before commit.
 */
#include "platform/gpu/CommandBuffer.hpp"

#include "platform/gpu/Context.hpp"
#include "platform/gpu/DrawableLayer.hpp"
#include "platform/gpu/Gl.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/runtime/Semaphore.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace marlet::platform::gpu {

// Held by both the caller's buffer and the one doing the work, so the outcome outlives whichever
// goes first. The mutex guards the result fields; done is signalled as the last act of run.
struct CommandBufferCompletion {
    std::mutex mutex;
    bool completed = false;
    std::optional<GpuError> error;
    Semaphore done;
};

namespace {

std::vector<std::uint8_t> copyBytes(const void* bytes, std::size_t length) {
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    return {begin, begin + length};
}

// Uniform bytes live in buffers made for the one draw or dispatch.
std::vector<GLuint> bindUniformBytes(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& bytes) {
    std::vector<GLuint> made;
    for (const auto& [index, data] : bytes) {
        GLuint name = 0;
        glCreateBuffers(1, &name);
        glNamedBufferData(name, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STREAM_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(index), name);
        made.push_back(name);
    }
    return made;
}

// Bound before the uniform bytes: where a pass sets bytes and a buffer at one index (for its two
// stages), the uniform block there is the bytes.
void bindBuffers(const std::vector<std::pair<int, std::shared_ptr<Buffer>>>& buffers) {
    for (const auto& [index, buffer] : buffers) {
        // Bound to both targets, since a shader may declare the block at this index as storage or
        // as uniform. Every buffer here has to be non-null.
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(index), buffer->name());
        glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(index), buffer->name());
    }
}

} // namespace

void RenderPass::setPipeline(std::shared_ptr<RenderPipeline> pipeline) {
    current_.pipeline = std::move(pipeline);
}

void RenderPass::setDepthStencilState(std::shared_ptr<DepthStencilState> state) {
    current_.depth = std::move(state);
}

void RenderPass::setViewport(const Viewport& viewport) {
    current_.viewport = viewport;
}

void RenderPass::setScissorRect(const ScissorRect& rect) {
    current_.scissor = rect;
}

// The stages share their slots (see `Library`).
void RenderPass::setVertexBytes(const void* bytes, std::size_t length, int index) {
    setFragmentBytes(bytes, length, index);
}

void RenderPass::setVertexBuffer(std::shared_ptr<Buffer> buffer, int index) {
    setFragmentBuffer(std::move(buffer), index);
}

void RenderPass::setFragmentBytes(const void* bytes, std::size_t length, int index) {
    // Replacing the old entry keeps one value per index. As both stages come through here, bytes
    // set for the vertex stage also replace those of the fragment stage at that index.
    std::erase_if(current_.bytes, [&](const auto& entry) { return entry.first == index; });
    current_.bytes.emplace_back(index, copyBytes(bytes, length));
}

void RenderPass::setFragmentBuffer(std::shared_ptr<Buffer> buffer, int index) {
    std::erase_if(current_.buffers, [&](const auto& entry) { return entry.first == index; });
    current_.buffers.emplace_back(index, std::move(buffer));
}

void RenderPass::setFragmentTexture(std::shared_ptr<Texture> texture, int index, AddressMode address) {
    std::erase_if(current_.textures, [&](const auto& entry) { return entry.index == index; });
    current_.textures.push_back({index, std::move(texture), address});
}

void RenderPass::drawTriangles(int vertexCount) {
    // The draw takes a copy of all current state, so later setters affect later draws only, and
    // state carries over from one draw to the next. Uniform bytes are copied too, but buffers and
    // textures are shared by pointer: what they hold when the work runs is what the draw sees.
    draws_.push_back({current_, vertexCount});
}

void ComputePass::setPipeline(std::shared_ptr<ComputePipeline> pipeline) {
    pipeline_ = std::move(pipeline);
}

void ComputePass::setBuffer(std::shared_ptr<Buffer> buffer, int index) {
    // Entries are appended, not replaced. With two at one index, the later one is bound last and
    // wins.
    buffers_.emplace_back(index, std::move(buffer));
}

void ComputePass::setBytes(const void* bytes, std::size_t length, int index) {
    bytes_.emplace_back(index, copyBytes(bytes, length));
}

void ComputePass::dispatch(int threads, int perGroup) {
    // Needs the pipeline to be set already: without one the group size falls back to 1. The lower
    // bound of 1 also keeps the division below from dividing by zero.
    const int size = pipeline_ ? std::max(pipeline_->maxTotalThreadsPerThreadgroup(), 1) : 1;
    (void)perGroup;
    // Rounds up so that the last threads get a group: 100 threads in groups of 64 give (100 + 63)
    // / 64 = 2 groups. A pass holds one count, so a second dispatch replaces the first.
    groups_ = (threads + size - 1) / size;
}

RenderPass& CommandBuffer::renderPass(std::shared_ptr<Texture> target, std::array<float, 4> clear) {
    auto pass = std::make_unique<RenderPass>();
    pass->target_ = std::move(target);
    pass->clear_ = clear;
    // The index is taken before the pass is pushed, so it names the new entry. The shared step
    // list keeps the order between render and compute passes, which live in separate vectors.
    steps_.emplace_back(Step::render, renderPasses_.size());
    renderPasses_.push_back(std::move(pass));
    // The pass is held by pointer, so this reference survives the vector growing. It should not be
    // used after commit, when the pass belongs to the work and goes away with it.
    return *renderPasses_.back();
}

RenderPass& CommandBuffer::renderPass(const RenderPassDescriptor& descriptor) {
    auto& pass = renderPass(descriptor.color, descriptor.clearColor);
    pass.area_ = descriptor.area;
    pass.resolve_ = descriptor.resolve;
    pass.load_ = descriptor.load;
    pass.depth_ = descriptor.depth;
    pass.clearDepth_ = descriptor.clearDepth;
    return pass;
}

ComputePass& CommandBuffer::computePass() {
    steps_.emplace_back(Step::compute, computePasses_.size());
    computePasses_.push_back(std::make_unique<ComputePass>());
    return *computePasses_.back();
}

void CommandBuffer::synchronize(std::shared_ptr<Texture>) {}

void CommandBuffer::present(std::shared_ptr<Drawable> drawable) {
    presents_.push_back(std::move(drawable));
}

void CommandBuffer::commit() {
    if (committed_) {
        return;
    }
    // A command buffer runs once: a second commit returns above, so anything recorded after the
    // first is not run.
    committed_ = true;
    completion_ = std::make_shared<CommandBufferCompletion>();
    // The passes travel with the work, so the buffer may go before it ran.
    auto work = std::make_shared<CommandBuffer>(context_);
    work->steps_ = std::move(steps_);
    work->renderPasses_ = std::move(renderPasses_);
    work->computePasses_ = std::move(computePasses_);
    work->presents_ = std::move(presents_);
    work->completedHandlers_ = std::move(completedHandlers_);
    work->completion_ = completion_;
    // The lambda owns the work and keeps it alive until run has returned.
    context_->async([work] { work->run(); });
}

void CommandBuffer::waitUntilCompleted() {
    if (!completion_) {
        return;
    }
    completion_->done.wait();
    // Puts the count back, so other waiters and later calls get through as well. The signal comes
    // after the handlers, so a handler must not wait on its own command buffer.
    completion_->done.signal();
}

std::optional<GpuError> CommandBuffer::error() const {
    if (!completion_) {
        return std::nullopt;
    }
    // No error is also the answer while the work is still running, so call waitUntilCompleted
    // first to tell success from unfinished.
    std::lock_guard lock(completion_->mutex);
    return completion_->error;
}

void CommandBuffer::addCompletedHandler(std::function<void(CommandBufferStatus)> handler) {
    completedHandlers_.push_back(std::move(handler));
}

namespace {

void applyBlending(Blending blending) {
    switch (blending) {
    case Blending::off:
        glDisable(GL_BLEND);
        break;
    case Blending::premultiplied:
        glEnable(GL_BLEND);
        // The source colour already carries its alpha, so it is added as it is, and the target
        // keeps the share 1 - alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case Blending::straightAlpha:
        glEnable(GL_BLEND);
        // Alpha has a factor of its own so that it is not multiplied by itself: 0.5 drawn on a
        // clear target leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

void applyDepth(const std::shared_ptr<DepthStencilState>& state, bool attached) {
    if (!attached || !state) {
        // With the test disabled GL writes no depth either, so such a draw leaves the depth
        // texture as it was.
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(state->compare == CompareFunction::lessEqual ? GL_LEQUAL : GL_ALWAYS);
    glDepthMask(state->depthWriteEnabled ? GL_TRUE : GL_FALSE);
}

// GL's viewport counts from the bottom-left corner; ours from the top-left, as the passes see rows.
std::array<float, 4> applyViewport(const std::optional<Viewport>& viewport, const Texture& target) {
    const Viewport v = viewport.value_or(
        Viewport{0, 0, static_cast<double>(target.width()), static_cast<double>(target.height()), 0, 1});
    // The lower edge is measured from the bottom: in a target 100 high, a viewport at y 10 with
    // height 30 starts at 100 - 10 - 30 = 60.
    glViewportIndexedf(0, static_cast<float>(v.originX),
                       static_cast<float>(target.height() - v.originY - v.height),
                       static_cast<float>(v.width), static_cast<float>(v.height));
    glDepthRangef(static_cast<float>(v.znear), static_cast<float>(v.zfar));
    // Returned unflipped, in the callers' top-left terms, for the marletViewport uniform.
    return {static_cast<float>(v.originX), static_cast<float>(v.originY), static_cast<float>(v.width),
            static_cast<float>(v.height)};
}

// The part of both, or either one where the other is none.
std::optional<ScissorRect> within(const std::optional<ScissorRect>& rect,
                                  const std::optional<ScissorRect>& area) {
    if (!rect || !area) {
        return rect ? rect : area;
    }
    const int left = std::max(rect->x, area->x);
    const int top = std::max(rect->y, area->y);
    // Never less than left, so rectangles that do not meet give an empty one, not a negative size:
    // x 0 to 10 against x 20 to 30 gives left 20 and width 0. An empty result still cuts
    // everything away, whereas nullopt would mean no limit.
    const int right = std::max(std::min(rect->x + rect->width, area->x + area->width), left);
    const int bottom = std::max(std::min(rect->y + rect->height, area->y + area->height), top);
    return ScissorRect{left, top, right - left, bottom - top};
}

// The rectangle cut to the target, as GL counts it: x, y from the bottom-left corner, width, height.
std::array<GLint, 4> glRect(const ScissorRect& rect, const Texture& target) {
    const int left = std::clamp(rect.x, 0, target.width());
    const int top = std::clamp(rect.y, 0, target.height());
    // Clamping from left upwards keeps the width at zero or more, as glScissor takes no negative
    // size. In a target 100 by 50, the rectangle 10, 5, 20, 10 ends at row 15 and comes out as 10,
    // 35, 20, 10.
    const int right = std::clamp(rect.x + rect.width, left, target.width());
    const int bottom = std::clamp(rect.y + rect.height, top, target.height());
    return {left, target.height() - bottom, right - left, bottom - top};
}

void applyScissor(const std::optional<ScissorRect>& rect, const Texture& target) {
    if (!rect) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const auto [x, y, width, height] = glRect(*rect, target);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
}

} // namespace

std::optional<GpuError> CommandBuffer::runRenderPass(const RenderPass& pass) {
    std::optional<GpuError> fault;
    GLuint framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, pass.target_->name(), 0);
    if (pass.depth_) {
        glNamedFramebufferTexture(framebuffer, GL_DEPTH_ATTACHMENT, pass.depth_->name(), 0);
        // Depth runs 0 to 1 in clip space, as the scenes' projections are written.
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (pass.target_->sampleCount() > 1) {
        glEnable(GL_MULTISAMPLE);
    }
    // Set before the clears, because glClear obeys the scissor: a pass with an area leaves the
    // rest of the target untouched.
    applyScissor(pass.area_, *pass.target_);
    if (pass.load_ == LoadAction::clear) {
        glClearColor(pass.clear_[0], pass.clear_[1], pass.clear_[2], pass.clear_[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (pass.depth_) {
        // glClear also obeys the depth mask, so writing has to be on here. Depth is cleared
        // whatever the load action says, as that governs colour alone.
        glDepthMask(GL_TRUE);
        glClearDepthf(pass.clearDepth_);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_CULL_FACE);
    for (const auto& draw : pass.draws_) {
        const auto& pipeline = draw.bindings.pipeline;
        if (!pipeline) {
            // The first fault is kept and the draw skipped; the remaining draws still run.
            fault = fault ? fault : GpuError{"a draw without a pipeline"};
            continue;
        }
        glUseProgram(pipeline->program());
        applyBlending(pipeline->blending());
        applyDepth(draw.bindings.depth, pass.depth_ != nullptr);
        const auto viewport = applyViewport(draw.bindings.viewport, *pass.target_);
        applyScissor(within(draw.bindings.scissor, pass.area_), *pass.target_);
        // A program without this uniform gives location -1, which GL ignores.
        glProgramUniform2f(pipeline->program(), glGetUniformLocation(pipeline->program(), "marletTargetSize"),
                           static_cast<float>(pass.target_->width()),
                           static_cast<float>(pass.target_->height()));
        glProgramUniform4f(pipeline->program(), glGetUniformLocation(pipeline->program(), "marletViewport"),
                           viewport[0], viewport[1], viewport[2], viewport[3]);
        bindBuffers(draw.bindings.buffers);
        const auto uniforms = bindUniformBytes(draw.bindings.bytes);
        for (const auto& sampled : draw.bindings.textures) {
            const auto unit = static_cast<GLuint>(sampled.index);
            glBindTextureUnit(unit, sampled.texture->name());
            // Sampler 0 hands sampling back to the texture's own parameters and clears what an
            // earlier draw may have bound to this unit.
            glBindSampler(unit,
                          sampled.address == AddressMode::clampToZero ? context_->clampToZeroSampler() : 0);
        }
        glDrawArrays(GL_TRIANGLES, 0, draw.vertexCount);
        glDeleteBuffers(static_cast<GLsizei>(uniforms.size()), uniforms.data());
    }
    // The context's state outlasts the pass, so what it changed goes back to GL's defaults for the
    // next one. The scissor has to be off before the resolve as well, since a blit is cut by it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDepthRangef(0, 1);
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glDisable(GL_MULTISAMPLE);
    if (pass.resolve_) {
        GLuint resolved = 0;
        glCreateFramebuffers(1, &resolved);
        glNamedFramebufferTexture(resolved, GL_COLOR_ATTACHMENT0, pass.resolve_->name(), 0);
        if (pass.area_) {
            // Source and destination use the same rectangle, worked out from the target, so the
            // resolve texture is expected to match it in size. Pixels outside the area keep their
            // old contents.
            const auto [x, y, width, height] = glRect(*pass.area_, *pass.target_);
            glBlitNamedFramebuffer(framebuffer, resolved, x, y, x + width, y + height, x, y, x + width,
                                   y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            glBlitNamedFramebuffer(framebuffer, resolved, 0, 0, pass.target_->width(), pass.target_->height(),
                                   0, 0, pass.resolve_->width(), pass.resolve_->height(), GL_COLOR_BUFFER_BIT,
                                   GL_NEAREST);
        }
        glDeleteFramebuffers(1, &resolved);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // Makes what this pass wrote visible to later steps, whichever way they read it.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    return fault;
}

void CommandBuffer::run() {
    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    // A core profile refuses to draw without a bound vertex array, even when no attributes are set
    // up in it.
    glBindVertexArray(vertexArray);
    std::optional<GpuError> fault;
    for (const auto& [kind, index] : steps_) {
        if (kind == Step::compute) {
            const auto& pass = *computePasses_[index];
            if (!pass.pipeline_) {
                // As with draws, the first fault wins and later steps still run, so a reported
                // error does not mean that nothing was done.
                fault = fault ? fault : GpuError{"a compute pass without a pipeline"};
                continue;
            }
            glUseProgram(pass.pipeline_->program());
            bindBuffers(pass.buffers_);
            const auto uniforms = bindUniformBytes(pass.bytes_);
            glDispatchCompute(static_cast<GLuint>(pass.groups_), 1, 1);
            glMemoryBarrier(GL_ALL_BARRIER_BITS);
            glDeleteBuffers(static_cast<GLsizei>(uniforms.size()), uniforms.data());
            continue;
        }
        if (auto passFault = runRenderPass(*renderPasses_[index]); passFault && !fault) {
            fault = passFault;
        }
    }
    glDeleteVertexArrays(1, &vertexArray);
    // Blocks until the GPU is done, so presenting, handlers and waiters all come after finished
    // work.
    glFinish();
    // Reads a single code for the whole run and does not replace a fault found earlier.
    // GL_INVALID_OPERATION would read "the GPU reported error 0x0502".
    if (const GLenum code = glGetError(); code != GL_NO_ERROR && !fault) {
        char text[64];
        std::snprintf(text, sizeof text, "the GPU reported error 0x%04x", code);
        fault = GpuError{text};
    }
    // This switch reports failure after the work has really run, so the targets may have changed
    // although nothing is presented.
    if (!fault && GpuSwitches::current().failingCommandBuffers) {
        fault = GpuError{"the GPU could not run the work"};
    }
    if (!fault) {
        for (const auto& drawable : presents_) {
            drawable->presented();
        }
    }
    {
        // Stored before the handlers are called, so a handler can already read error(). The lock
        // ends with this block; holding it longer would make that call block.
        std::lock_guard lock(completion_->mutex);
        completion_->completed = true;
        completion_->error = fault;
    }
    for (const auto& handler : completedHandlers_) {
        handler(fault ? CommandBufferStatus::error : CommandBufferStatus::completed);
    }
    completion_->done.signal();
}

} // namespace marlet::platform::gpu
