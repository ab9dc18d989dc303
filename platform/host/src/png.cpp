#include "host/png.h"

#include "host/files.h"
#include "host/loaded_library.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace host {

namespace {

void set_error(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// libpng (and zlib behind it) is loaded when a picture is first written or
// read: a conversion on the command line never pays for binding it.
#define HOST_PNG_FUNCTIONS(X)                                                                      \
    X(png_create_write_struct)                                                                     \
    X(png_create_info_struct)                                                                      \
    X(png_destroy_write_struct)                                                                    \
    X(png_set_longjmp_fn)                                                                          \
    X(png_set_write_fn)                                                                            \
    X(png_get_io_ptr)                                                                              \
    X(png_error)                                                                                   \
    X(png_set_IHDR)                                                                                \
    X(png_write_info)                                                                              \
    X(png_write_row)                                                                               \
    X(png_write_end)                                                                               \
    X(png_image_begin_read_from_file)                                                              \
    X(png_image_begin_read_from_memory)                                                            \
    X(png_image_finish_read)                                                                       \
    X(png_image_free)

struct PngLibrary {
#define HOST_PNG_MEMBER(name) decltype(&::name) name = nullptr;
    HOST_PNG_FUNCTIONS(HOST_PNG_MEMBER)
#undef HOST_PNG_MEMBER
};

const PngLibrary* load_png() {
    void* handle = open_library("libpng16.so.16");
    if (!handle)
        return nullptr;
    static PngLibrary library;
    bool complete = true;
#define HOST_PNG_LOAD(name) complete = bind_function(handle, #name, library.name) && complete;
    HOST_PNG_FUNCTIONS(HOST_PNG_LOAD)
#undef HOST_PNG_LOAD
    return complete ? &library : nullptr;
}

const PngLibrary* png_library(std::string* error) {
    static const PngLibrary* library = load_png();
    if (!library)
        set_error(error, "cannot load libpng16.so.16");
    return library;
}

} // namespace

namespace {

// Encodes the frame as an RGB PNG, handing the bytes to sink; false when the
// library is missing or the sink refused.
using PngSink = bool (*)(void* target, const std::uint8_t* data, std::size_t size);

bool encode(const FrameBuffer& frame, PngSink sink, void* target, std::string* error) {
    const PngLibrary* lib = png_library(error);
    if (!lib)
        return false;
    png_structp png = lib->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib->png_create_info_struct(png) : nullptr;
    if (!info) {
        lib->png_destroy_write_struct(&png, nullptr);
        set_error(error, "out of memory");
        return false;
    }
    struct Output {
        PngSink sink;
        void* target;
    } output{sink, target};
    std::vector<png_byte> row(std::size_t(frame.width()) * 3);
    if (setjmp(*lib->png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        lib->png_destroy_write_struct(&png, &info);
        set_error(error, "cannot write the picture");
        return false;
    }
    // The write function reaches the library through the static it was loaded into.
    lib->png_set_write_fn(
        png, &output,
        [](png_structp p, png_bytep data, png_size_t size) {
            const PngLibrary* l = png_library(nullptr);
            auto* o = static_cast<Output*>(l->png_get_io_ptr(p));
            if (!o->sink(o->target, data, size))
                l->png_error(p, "write");
        },
        [](png_structp) {});
    lib->png_set_IHDR(png, info, png_uint_32(frame.width()), png_uint_32(frame.height()), 8,
                      PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                      PNG_FILTER_TYPE_DEFAULT);
    lib->png_write_info(png, info);
    for (int y = 0; y < frame.height(); ++y) {
        const std::uint32_t* src = frame.row(y);
        for (int x = 0; x < frame.width(); ++x) {
            row[std::size_t(x) * 3] = png_byte(src[x] >> 16);
            row[std::size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[std::size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        lib->png_write_row(png, row.data());
    }
    lib->png_write_end(png, nullptr);
    lib->png_destroy_write_struct(&png, &info);
    return true;
}

// The picture a PNG reader has begun, as opaque RGB.
std::optional<FrameBuffer> finish_read(const PngLibrary* lib, png_image& image,
                                       std::string* error) {
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        lib->png_image_free(&image);
        set_error(error, "unsupported picture size");
        return std::nullopt;
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!lib->png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        set_error(error, image.message);
        lib->png_image_free(&image);
        return std::nullopt;
    }
    FrameBuffer frame(int(image.width), int(image.height));
    for (int y = 0; y < frame.height(); ++y) {
        std::uint32_t* dst = frame.row(y);
        const png_byte* src = pixels.data() + std::size_t(y) * image.width * 4;
        for (int x = 0; x < frame.width(); ++x)
            dst[x] = rgb(src[x * 4 + 2], src[x * 4 + 1], src[x * 4]);
    }
    return frame;
}

} // namespace

bool write_png(const std::string& path, const FrameBuffer& frame, std::string* error) {
    if (!png_library(error))
        return false;
    ReplacingFile file(path);
    if (!file.ok()) {
        set_error(error, "cannot create " + path + ": " + std::strerror(file.error()));
        return false;
    }
    const PngSink to_file = [](void* f, const std::uint8_t* data, std::size_t size) {
        return static_cast<ReplacingFile*>(f)->write(data, size);
    };
    if (!encode(frame, to_file, &file, error)) {
        set_error(error, "cannot write " + path);
        return false;
    }
    if (!file.commit()) {
        set_error(error, "cannot write " + path + ": " + std::strerror(file.error()));
        return false;
    }
    return true;
}

std::vector<std::uint8_t> encode_png(const FrameBuffer& frame, std::string* error) {
    std::vector<std::uint8_t> bytes;
    const PngSink to_memory = [](void* v, const std::uint8_t* data, std::size_t size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(v);
        out->insert(out->end(), data, data + size);
        return true;
    };
    if (!encode(frame, to_memory, &bytes, error))
        bytes.clear();
    return bytes;
}

std::optional<FrameBuffer> decode_png(const std::vector<std::uint8_t>& bytes, std::string* error) {
    const PngLibrary* lib = png_library(error);
    if (!lib)
        return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() ||
        !lib->png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        set_error(error, bytes.empty() ? "no picture" : image.message);
        return std::nullopt;
    }
    return finish_read(lib, image, error);
}

std::optional<FrameBuffer> read_png(const std::string& path, std::string* error) {
    const PngLibrary* lib = png_library(error);
    if (!lib)
        return std::nullopt;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!lib->png_image_begin_read_from_file(&image, path.c_str())) {
        set_error(error, image.message);
        return std::nullopt;
    }
    return finish_read(lib, image, error);
}

} // namespace host
