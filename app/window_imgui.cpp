/*
 * Runs ImGui's lifecycle around its OpenGL backend, plus the SDL backend when there is a window.
 * After Init, each frame goes through NewFrame, the caller's widgets and then Render, which draws
 * into whatever framebuffer is bound. window_ being null is what selects the offscreen path
 * throughout.
 */
#include "app/window_imgui.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

bool ImGuiLayer::Init(SDL_Window* window, void* glContext, float pixelsPerPoint, std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    started_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout file left beside the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Needs the context made above, and must come before the OpenGL backend builds the font
    // texture.
    if (!fonts_.Load(pixelsPerPoint, error)) return false;
    window_ = window;
    if (window && !ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        error = "ImGui SDL2 backend failed to start";
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "ImGui OpenGL3 backend failed to start";
        return false;
    }
    fonts_.Install();
    return true;
}

void ImGuiLayer::Shutdown() {
    if (!started_) return;
    // The text measure is taken out before the context and its fonts go away.
    UiFonts::Uninstall();
    ImGui_ImplOpenGL3_Shutdown();
    if (window_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    started_ = false;
    window_ = nullptr;
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ImGuiLayer::NewFrame(float dt, float widthPoints, float heightPoints, float pixelsPerPoint) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // With a window, the SDL backend sets the display size and the size arguments go unused.
    if (window_) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(widthPoints, heightPoints);
        io.DisplayFramebufferScale = ImVec2(pixelsPerPoint, pixelsPerPoint);
    }
    // Replaces the SDL backend's own delta, so it must follow that call. ImGui wants a positive
    // step, and FramePacer::Tick first returns 0.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
}

void ImGuiLayer::Render() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool ImGuiLayer::wantsMouse() const { return ImGui::GetIO().WantCaptureMouse; }
bool ImGuiLayer::wantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard; }
