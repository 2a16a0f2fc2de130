/*
 * Hands out the platform's shared device and makes from it the pipelines, textures and buffers
 * that frames are drawn with. GL work goes through the context's sync, so a factory method returns
 * only once the GPU's thread has made its object, and its locals can be captured by reference.
 * Objects that carry a GL name are given the context, not the device, and so can outlive the
 * device. A library only keeps its shader text; compiling waits until a pipeline names its
 * entries.
 */
#include "platform/gpu/Device.hpp"

#include "platform/gpu/CommandBuffer.hpp"
#include "platform/gpu/Context.hpp"
#include "platform/gpu/Gl.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/runtime/Platform.hpp"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace marlet::platform::gpu {
namespace {

std::atomic<int> liveDevices = 0;

// The device of the platform while anything holds it: made on the first ask, and made again after
// the last holder let it go, the renderer having gone with it.
struct SystemDevice {
    // Held through the whole of systemDefault, so that two threads asking first at the same time
    // get one device and not two.
    std::mutex mutex;
    // Weak, so that this cache never keeps the device, and with it the context and the renderer,
    // alive on its own.
    std::weak_ptr<Device> device;

    // The work still queued finishes while the platform it reports to is whole: a frame that ends
    // later would post to a main queue that is gone.
    ~SystemDevice() {
        // The empty block gets its turn only after the blocks queued before it, so waiting for it
        // waits for all of them.
        if (auto live = device.lock()) {
            live->context()->sync([] {});
        }
    }
    SystemDevice() = default;
    SystemDevice(const SystemDevice&) = delete;
    SystemDevice& operator=(const SystemDevice&) = delete;
};

// The macro defined ahead of the source, by which one library text can hold the code of several
// stages and switch parts on for the stage being compiled.
const char* stageName(GLenum stage) {
    switch (stage) {
    case GL_VERTEX_SHADER:
        return "MARLET_VERTEX";
    case GL_FRAGMENT_SHADER:
        return "MARLET_FRAGMENT";
    default:
        return "MARLET_COMPUTE";
    }
}

// The stage's text: the library's source between a version line and the call of its entry.
std::string stageSource(GLenum stage, const std::string& source, const std::string& entry) {
    // GLSL accepts only comments and blank space before the version line, so nothing may be put
    // ahead of it.
    std::string text = "#version 450 core\n#define ";
    text += stageName(stage);
    text += " 1\n";
    if (stage == GL_FRAGMENT_SHADER) {
        // GL puts v = 0 at the bottom of a texture, while shaders here count from the top:
        // marletSample turns a v of 0.25 into 0.75.
        text += "uniform vec2 marletTargetSize;\n"
                "uniform vec4 marletViewport;\n"
                "vec4 marletSample(sampler2D t, vec2 uv) { return texture(t, vec2(uv.x, 1.0 - uv.y)); }\n";
    }
    text += "#line 1\n" + source + "\n";
    switch (stage) {
    case GL_VERTEX_SHADER:
        text += "void main() { gl_Position = " + entry + "(gl_VertexID); }\n";
        break;
    case GL_FRAGMENT_SHADER:
        // gl_FragCoord counts rows from the bottom, and the entry gets them from the top: in a
        // target 100 pixels high the lowest row's 0.5 becomes 99.5. This holds only while
        // marletTargetSize carries the target's real height.
        text += "layout(location = 0) out vec4 marletColor;\n"
                "void main() { marletColor = " +
                entry + "(vec2(gl_FragCoord.x, marletTargetSize.y - gl_FragCoord.y)); }\n";
        break;
    default:
        // Kernels are one-dimensional: the entry sees x alone, so a group size above 1 in y or z
        // would run it several times with the same index.
        text += "void main() { " + entry + "(gl_GlobalInvocationID.x); }\n";
        break;
    }
    return text;
}

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero and is 0 when there is no log. At least one byte is
    // kept, so an absent log ends up as an empty string.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Compiles and links on the GPU's thread; the program or the compiler's words.
std::expected<GLuint, GpuError> buildProgram(const std::vector<std::pair<GLenum, std::string>>& stages) {
    const GLuint program = glCreateProgram();
    std::vector<GLuint> shaders;
    std::optional<GpuError> error;
    for (const auto& [stage, text] : stages) {
        const GLuint shader = glCreateShader(stage);
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        // The first failure is the one reported. The loop still goes on, so that each shader made
        // is attached and listed for the clean-up below.
        if (!ok && !error) {
            error = GpuError{std::string("compilation failed: ") + infoLog(shader, false)};
        }
        glAttachShader(program, shader);
        shaders.push_back(shader);
    }
    if (!error) {
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = GpuError{std::string("linking failed: ") + infoLog(program, true)};
        }
    }
    // A shader attached to a program is only marked here and goes once that program does, so this
    // is right after a failed link as well as a good one.
    for (const GLuint shader : shaders) {
        glDeleteShader(shader);
    }
    if (error) {
        glDeleteProgram(program);
        return std::unexpected(*error);
    }
    return program;
}

// The formats not named, bgra8Unorm among them, are stored as RGBA8, so the channel order in
// storage need not match the format's name.
GLenum storageFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat::rgba16Float:
        return GL_RGBA16F;
    case PixelFormat::depth32Float:
        return GL_DEPTH_COMPONENT32F;
    default:
        return GL_RGBA8;
    }
}

GpuError missingFunction(const std::string& name) {
    return GpuError{"the library has no function named " + name};
}

} // namespace

std::shared_ptr<Device> Device::systemDefault() {
    // Asked before the cache, so the switch hides even a device that is already live.
    if (GpuSwitches::current().noDevice) {
        return nullptr;
    }
    auto& system = Platform::current().shared<SystemDevice>();
    std::lock_guard lock(system.mutex);
    if (auto live = system.device.lock()) {
        return live;
    }
    auto context = Context::make();
    auto made = context ? std::make_shared<Device>(std::move(context)) : nullptr;
    // After a failed attempt this stores an empty reference, and the next ask tries again from the
    // start.
    system.device = made;
    return made;
}

Device::Device(std::shared_ptr<Context> context) : context_(std::move(context)) {
    ++liveDevices;
}

Device::~Device() {
    --liveDevices;
}

int Device::liveCount() {
    return liveDevices;
}

std::shared_ptr<CommandQueue> Device::makeCommandQueue() {
    return std::make_shared<CommandQueue>(context_);
}

std::shared_ptr<CommandBuffer> CommandQueue::makeCommandBuffer() {
    return std::make_shared<CommandBuffer>(context_);
}

std::expected<std::shared_ptr<Library>, GpuError> Device::makeLibrary(std::string source) {
    // Real compiler errors cannot show up here, since nothing is compiled yet; they come out of
    // makeRenderPipeline and makeComputePipeline.
    if (GpuSwitches::current().failingShader) {
        return std::unexpected(GpuError{"compilation failed: the shader compiler refused the source"});
    }
    return std::make_shared<Library>(std::move(source));
}

std::expected<std::shared_ptr<RenderPipeline>, GpuError>
Device::makeRenderPipeline(const Library& library, const std::string& vertex, const std::string& fragment,
                           PixelFormat format, Blending blending) {
    return makeRenderPipeline(library, RenderPipelineDescriptor{.vertex = vertex,
                                                                .fragment = fragment,
                                                                .colorFormat = format,
                                                                .blending = blending,
                                                                .depthFormat = std::nullopt,
                                                                .sampleCount = 1});
}

std::expected<std::shared_ptr<RenderPipeline>, GpuError>
Device::makeRenderPipeline(const Library& library, const RenderPipelineDescriptor& descriptor) {
    // Checked before any GL work, so a misspelt entry is reported by its name and not as a
    // compiler message about generated text.
    for (const auto* name : {&descriptor.vertex, &descriptor.fragment}) {
        if (!library.hasFunction(*name)) {
            return std::unexpected(missingFunction(*name));
        }
    }
    // A std::expected cannot be left unset, so it starts as an error that the block, which sync
    // waits for, always replaces.
    std::expected<GLuint, GpuError> program = std::unexpected(GpuError{});
    context_->sync([&] {
        program = buildProgram(
            {{GL_VERTEX_SHADER, stageSource(GL_VERTEX_SHADER, library.source(), descriptor.vertex)},
             {GL_FRAGMENT_SHADER, stageSource(GL_FRAGMENT_SHADER, library.source(), descriptor.fragment)}});
    });
    if (!program) {
        return std::unexpected(program.error());
    }
    return std::make_shared<RenderPipeline>(context_, *program, descriptor.colorFormat, descriptor.blending,
                                            descriptor.depthFormat, descriptor.sampleCount);
}

// A plain value without a GL object, so it needs neither the context nor a turn on the GPU's
// thread.
std::shared_ptr<DepthStencilState> Device::makeDepthStencilState(CompareFunction compare,
                                                                 bool depthWriteEnabled) {
    return std::make_shared<DepthStencilState>(DepthStencilState{compare, depthWriteEnabled});
}

std::expected<std::shared_ptr<ComputePipeline>, GpuError>
Device::makeComputePipeline(const Library& library, const std::string& kernel) {
    if (!library.hasFunction(kernel)) {
        return std::unexpected(missingFunction(kernel));
    }
    std::expected<GLuint, GpuError> program = std::unexpected(GpuError{});
    GLint size[3] = {1, 1, 1};
    context_->sync([&] {
        program =
            buildProgram({{GL_COMPUTE_SHADER, stageSource(GL_COMPUTE_SHADER, library.source(), kernel)}});
        // Only a linked program can be asked for its group size. The pipeline gets the product: a
        // local size of 8, 8, 1 gives 64.
        if (program) {
            glGetProgramiv(*program, GL_COMPUTE_WORK_GROUP_SIZE, size);
        }
    });
    if (!program) {
        return std::unexpected(program.error());
    }
    return std::make_shared<ComputePipeline>(context_, *program, size[0] * size[1] * size[2]);
}

std::shared_ptr<Texture> Device::makeTexture(int width, int height, PixelFormat format, int sampleCount) {
    // One sample or fewer means an ordinary texture, which a shader can sample with filtering.
    if (sampleCount <= 1) {
        return makeTexture(width, height, format);
    }
    if (width < 1 || height < 1) {
        return nullptr;
    }
    GLuint name = 0;
    context_->sync([&] {
        // Multisample textures have no filter or wrap state in GL, so none is set here, unlike for
        // the single-sample kind.
        glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &name);
        glTextureStorage2DMultisample(name, sampleCount, storageFormat(format), width, height, GL_TRUE);
    });
    return std::make_shared<Texture>(context_, name, width, height, format, sampleCount);
}

std::shared_ptr<Texture> Device::makeTexture(int width, int height, PixelFormat format) {
    if (width < 1 || height < 1) {
        return nullptr;
    }
    GLuint name = 0;
    context_->sync([&] {
        glCreateTextures(GL_TEXTURE_2D, 1, &name);
        // There is a single level, so the filter must be one that reads no mipmaps. Edge clamping
        // matches AddressMode::clampToEdge, the default of setFragmentTexture.
        glTextureStorage2D(name, 1, storageFormat(format), width, height);
        glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTextureParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTextureParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    });
    return std::make_shared<Texture>(context_, name, width, height, format);
}

std::shared_ptr<Buffer> Device::makeBuffer(std::size_t length) {
    // A length of 0 gives an empty vector and is turned away by the overload below.
    const std::vector<std::uint8_t> zeros(length);
    return makeBuffer(zeros.data(), length);
}

std::shared_ptr<Buffer> Device::makeBuffer(const void* bytes, std::size_t length) {
    if (length == 0) {
        return nullptr;
    }
    GLuint name = 0;
    context_->sync([&] {
        glCreateBuffers(1, &name);
        // GL copies the bytes during this call and sync waits for it, so the caller may free them
        // as soon as makeBuffer returns.
        glNamedBufferData(name, static_cast<GLsizeiptr>(length), bytes, GL_DYNAMIC_COPY);
    });
    return std::make_shared<Buffer>(context_, name, length);
}

} // namespace marlet::platform::gpu
