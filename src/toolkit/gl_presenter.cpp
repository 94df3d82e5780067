#include "toolkit/gl_presenter.h"

#define GLFW_INCLUDE_GLEXT
#include <GLFW/glfw3.h>

#include <bit>

namespace sorvel::toolkit {

namespace {

class GlPresenter : public Presenter {
 public:
  explicit GlPresenter(GLFWwindow* window) : window_(window) {
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    int major = glfwGetWindowAttrib(window_, GLFW_CONTEXT_VERSION_MAJOR);
    int minor = glfwGetWindowAttrib(window_, GLFW_CONTEXT_VERSION_MINOR);
    swizzle_ = (major > 3 || (major == 3 && minor >= 3) || glfwExtensionSupported("GL_ARB_texture_swizzle") ||
                glfwExtensionSupported("GL_EXT_texture_swizzle")) &&
               std::endian::native == std::endian::little;
    WarmUp();
    // Until the first swap the drawable keeps the size it was made with: a window made at its
    // size draws its first frame once.
    glfwGetFramebufferSize(window_, &presentedWidth_, &presentedHeight_);
  }

  ~GlPresenter() override {
    glfwMakeContextCurrent(window_);
    if (texture_) glDeleteTextures(1, &texture_);
    glfwMakeContextCurrent(nullptr);
  }

  // Never given a shift: the texture is the whole frame.
  std::vector<Rect> Present(const Image& frame, const PixelShift& shift, std::span<const Rect> damaged) override;

  bool Repaint() override {
    if (!texture_) return false;
    glfwMakeContextCurrent(window_);
    DrawAndSwap();
    return true;
  }

 private:
  // Gives the bound texture width × height pixels in the frame's format, with the frame's
  // sampling state.
  void DefineTexture(int width, int height, const void* pixels);
  void WarmUp();
  void DrawAndSwap();
  void DrawTexture(int framebufferWidth, int framebufferHeight, int textureWidth, int textureHeight);
  // Uploading BGRA is a slow path on Mesa's llvmpipe; RGBA with swapped channels is not.
  GLenum PixelFormat() const { return swizzle_ ? GL_RGBA : GL_BGRA; }
  static GLenum PixelType() {
    return std::endian::native == std::endian::little ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8_REV;
  }

  GLFWwindow* window_;
  bool swizzle_ = false;
  GLuint texture_ = 0;
  int textureWidth_ = 0, textureHeight_ = 0;
  int presentedWidth_ = 0, presentedHeight_ = 0;  // framebuffer size at the last swap
};

std::vector<Rect> GlPresenter::Present(const Image& frame, const PixelShift&, std::span<const Rect> damaged) {
  glfwMakeContextCurrent(window_);
  if (!texture_) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (frame.Width() != textureWidth_ || frame.Height() != textureHeight_) {
    textureWidth_ = frame.Width();
    textureHeight_ = frame.Height();
    DefineTexture(textureWidth_, textureHeight_, frame.Data());
  } else {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, frame.Width());
    for (const Rect& r : damaged) {
      PixelSpan s = ClampToImage(r, frame.Width(), frame.Height());
      if (s.Empty()) continue;
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, s.x0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, s.y0);
      glTexSubImage2D(GL_TEXTURE_2D, 0, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0, PixelFormat(), PixelType(), frame.Data());
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  }
  DrawAndSwap();
  return {};
}

void GlPresenter::DefineTexture(int width, int height, const void* pixels) {
  // Beyond its edge the texture repeats its edge pixels, which fills a window grown ahead of its
  // frame; filtering is nearest, so the frame itself is never stretched.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (swizzle_) {
    const GLint swap[] = {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swap);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, PixelFormat(), PixelType(), pixels);
}

void GlPresenter::WarmUp() {
  // Mesa's llvmpipe compiles the shaders for a draw when it first meets their state (25-60 ms),
  // which would hold up the first frame; drawing a texture of the same kind now compiles them
  // while the program may still be building what it shows. Like most frames the texture is no
  // power of two, as that is part of the state. Nothing is swapped, so nothing of it shows.
  constexpr int Side = 3;
  const uint32_t pixels[Side * Side] = {};
  GLuint scratch = 0;
  glGenTextures(1, &scratch);
  glBindTexture(GL_TEXTURE_2D, scratch);
  DefineTexture(Side, Side, pixels);
  DrawTexture(Side, Side, Side, Side);
  glFinish();
  glDeleteTextures(1, &scratch);
}

void GlPresenter::DrawAndSwap() {
  int fw, fh;
  glfwGetFramebufferSize(window_, &fw, &fh);
  glBindTexture(GL_TEXTURE_2D, texture_);
  DrawTexture(fw, fh, textureWidth_, textureHeight_);
  glfwSwapBuffers(window_);
  // Mesa's software drawables take a new window size only at a swap, so the first frame after a
  // resize lands in a buffer of the old size: draw it once more into the resized one.
  if (fw != presentedWidth_ || fh != presentedHeight_) {
    presentedWidth_ = fw, presentedHeight_ = fh;
    DrawTexture(fw, fh, textureWidth_, textureHeight_);
    glfwSwapBuffers(window_);
  }
}

void GlPresenter::DrawTexture(int fw, int fh, int tw, int th) {
  glViewport(0, 0, fw, fh);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  // Pixel for pixel from the top-left (row 0 of the frame is the top of the window), whatever the
  // framebuffer's size.
  const float s = tw > 0 ? float(fw) / tw : 1, t = th > 0 ? float(fh) / th : 1;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(-1, 1);
  glTexCoord2f(s, 0), glVertex2f(1, 1);
  glTexCoord2f(s, t), glVertex2f(1, -1);
  glTexCoord2f(0, t), glVertex2f(-1, -1);
  glEnd();
}

}  // namespace

std::unique_ptr<Presenter> NewGlPresenter(GLFWwindow* window) { return std::make_unique<GlPresenter>(window); }

}  // namespace sorvel::toolkit
