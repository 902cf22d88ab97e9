// Test support for the control panel: the QApplication, a recording message sink, a scripted
// file requester, hook records that count their calls, and a built panel.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "editing/editing.h"
#include "editing/history.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_widget.h"
#include "mesh/mesh.h"
#include "base/error.h"
#include "panel/panel.h"
#include "view/view.h"
#include "temp_dir.h"

inline QApplication& test_app()
{
    static int argc = 1;
    static char name[] = "panel_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Every message Error was given, in order.
inline std::vector<std::string>& messages()
{
    static std::vector<std::string> all;
    return all;
}

inline void record_message(const char* text)
{
    messages().push_back(text);
}

// Waits for a modal dialog of type T (any modal widget by default) and then runs answer on it,
// which closes it or leaves it to a later answer_modal. Call it before the call that opens the
// dialog: the wait goes on in that dialog's own event loop.
template <typename T = QWidget>
void answer_modal(std::type_identity_t<std::function<void(T*)>> answer, int delay_ms = 0)
{
    QTimer::singleShot(delay_ms, [answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            answer(dialog);
        else
            answer_modal<T>(answer, 10);
    });
}

// One answer of the scripted requester, and what it was asked.
struct RequesterAnswer {
    int result;  // 1 confirm, 0 cancel, -1 cannot be made
    std::string drawer;
    std::string file;
};
struct RequesterCall {
    std::string title;
    std::string initial_drawer;
    bool drawers_only;
    std::string offered_name;  // the name the requester offers in its name field
};

inline std::deque<RequesterAnswer>& answers()
{
    static std::deque<RequesterAnswer> queue;
    return queue;
}

inline std::vector<RequesterCall>& requester_calls()
{
    static std::vector<RequesterCall> calls;
    return calls;
}

inline int scripted_requester(const char* title, const char* initial_drawer, bool drawers_only,
                              std::string& chosen_drawer, std::string& chosen_file)
{
    requester_calls().push_back({title, initial_drawer, drawers_only, requester_file_name()});
    if (answers().empty())
        return 0;
    RequesterAnswer a = answers().front();
    answers().pop_front();
    chosen_drawer = a.drawer;
    chosen_file = a.file;
    return a.result;
}

// The scripted answers to "Save changes?", and how often it was asked. With no answer left
// the changes are discarded.
inline std::deque<SaveChangesAnswer>& save_answers()
{
    static std::deque<SaveChangesAnswer> queue;
    return queue;
}

inline int& save_questions()
{
    static int asked = 0;
    return asked;
}

inline SaveChangesAnswer scripted_save_changes()
{
    ++save_questions();
    if (save_answers().empty())
        return SaveChangesAnswer::Discard;
    SaveChangesAnswer a = save_answers().front();
    save_answers().pop_front();
    return a;
}

// Replaces hook records' functions with one that counts calls, and puts them back.
class HookSpy {
public:
    ~HookSpy()
    {
        for (auto& [hook, entry] : saved_)
            hook->h_Entry = entry;
    }
    void watch(Hook& hook)
    {
        if (!saved_.count(&hook))
            saved_[&hook] = hook.h_Entry;
        hook.h_Entry = count_call;
    }
    static int calls(Hook& hook) { return counts()[&hook]; }
    static void reset() { counts().clear(); }

private:
    static std::map<Hook*, int>& counts()
    {
        static std::map<Hook*, int> c;
        return c;
    }
    static long count_call(Hook* hook, void*, void*)
    {
        ++counts()[hook];
        return 0;
    }
    std::map<Hook*, long (*)(Hook*, void*, void*)> saved_;
};

// Makes a directory of its own for the running test in holder, the program's directory too,
// and returns its path. It goes with everything in it when holder is reset.
inline std::filesystem::path make_test_dir(std::optional<TempDir>& holder)
{
    holder.emplace("polyskin_panel");
    set_progdir(holder->path.c_str());
    return holder->path;
}

// Fills ob with the given points and triangles (every corner at (0, 0)).
inline void make_object(std::vector<Point3f> points, std::vector<MeshTriangle> triangles)
{
    CloseObj(ob);
    ob.point_count = static_cast<uint32_t>(points.size());
    ob.points = static_cast<Point3f*>(calloc(points.size() ? points.size() : 1, sizeof(Point3f)));
    for (size_t i = 0; i < points.size(); ++i)
        ob.points[i] = points[i];
    ob.triangle_count = static_cast<uint32_t>(triangles.size());
    if (!triangles.empty()) {
        ob.triangles = static_cast<MeshTriangle*>(calloc(triangles.size(), sizeof(MeshTriangle)));
        ob.normals = static_cast<Point3f*>(calloc(triangles.size(), sizeof(Point3f)));
        ob.triangle_uvs = static_cast<TriangleUV*>(calloc(triangles.size(), sizeof(TriangleUV)));
        for (size_t i = 0; i < triangles.size(); ++i)
            ob.triangles[i] = triangles[i];
    }
}

// The panel built afresh for each test, with the message box and requester scripted.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_app();
        dir = make_test_dir(test_dir);
        set_error_sink(record_message);
        set_file_requester(scripted_requester);
        set_save_changes_asker(scripted_save_changes);
        messages().clear();
        answers().clear();
        save_answers().clear();
        save_questions() = 0;
        requester_calls().clear();
        HookSpy::reset();
        reset_state();
        before_build();
        ASSERT_EQ(InitMUIGUI(), 0);
        ASSERT_NE(App, nullptr);
    }
    void TearDown() override
    {
        CloseMUIGUI();
        close_texture_window();
        free_backing_bitmap();
        CloseObj(ob);
        set_file_requester(nullptr);
        set_save_changes_asker(nullptr);
        set_error_sink(nullptr);
        test_dir.reset();
    }
    // Runs before the panel is built; tests that need other start values override it.
    virtual void before_build() {}

    static void reset_state()
    {
        CloseObj(ob);
        scale_window = camera_window = 0;
        dir_object[0] = dir_texture[0] = dir_preview[0] = nazwa[0] = '\0';
        scalex = scaley = scalez = 1.0f;
        rotx = roty = rotz = 0;
        ROTATE = 0;
        wyb_trojkat = 0;
        rog = 0;
        QUIT = 0;
        edit_history.clear();
        edit_history.mark_saved();
        forget_last_saves();
        bounds_two_values = false;
        WWIDTH = WHEIGHT = 256;
        window_x = window_y = 10;
    }

    // Opens the texture window and paints its drawing area with a colour Redraw never uses,
    // so that redrawn() tells whether it was drawn since.
    static void open_texture_window()
    {
        ASSERT_TRUE(alloc_backing_bitmap(WWIDTH, WHEIGHT));
        Init_Window();
        ASSERT_NE(win, nullptr);
        scribble();
    }
    static void scribble() { win->screen().fill(QColor(0x12, 0x34, 0x56)); }
    static bool redrawn() { return win->screen().pixel(10, 30) != qRgb(0x12, 0x34, 0x56); }

    template <typename T = QWidget>
    static T* gadget(const char* name)
    {
        for (Object* window : {Left, Scale, Camera, About, Prefs}) {
            if (auto* w = static_cast<QWidget*>(window)->findChild<T*>(QString::fromLatin1(name)))
                return w;
        }
        return nullptr;
    }

    std::optional<TempDir> test_dir;
    std::filesystem::path dir;
};
