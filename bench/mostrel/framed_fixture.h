#pragma once
// The display on a headless machine with the resources of framed windows and
// their menus, for the benchmarks of the window system.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/headless_display.h"
#include "mostrel/display.h"
#include "mostrel/font.h"
#include "mostrel/pc_machine.h"
#include "mostrel/resource.h"
#include "pc/machine.h"
#include "resource_compiler.h"

namespace bench_mostrel {

inline constexpr const char* kFramedResources = R"(
flag VGA 1
*               Anorm    c   0x70
*               Acur     c   0x1F
*               Aout     c   0x74
*               Aforb    c   0x78
*.BackGrnd      Fill     i   3
*.Border        Pixels   ms  "12221" "2***2" "2***2" "2***2" "12221"
*.Border        Attrs    mc  0 0x0F 0x07 0x08
*.Border        Xdelta   i   8
*.Border        Ydelta   i   8
*.Frame.BackGrnd Fill    i   15
*.Title         String   s   "Picture"
*.Title         DX       i   30
*.ClsButn       Region   r   0 0 8 8
*.MaxButn       Region   r   -1 0 -9 8
*.IcnButn       Region   r   -9 0 -17 8
*.ClsButn       Pixels   ms  "111" "1*1" "111"
*.MaxButn       Pixels   ms  "111" "1*1" "111"
*.IcnButn       Pixels   ms  "111" "1*1" "111"
*.String        Attrs    mc  0 0x07
*.ScrollY       Length   c   10
*.ScrollX       Length   c   10
*.ScrollY       Fill     i   7
*.ScrollX       Fill     i   7
*.PopUp         Items    ms  "File" "Edit"
*.PopUp.File    String   s   "~File"
*.PopUp.File    Menu     s   "FileMenu"
*.PopUp.Edit    String   s   "~Edit"
*.FileMenu      Items    ms  "New" "Open" "Save" "DIVISOR" "Quit"
*.FileMenu      DX       i   14
*.FileMenu.New  String   s   "~New"
*.FileMenu.Open String   s   "~Open..."
*.FileMenu.Save String   s   "~Save"
*.FileMenu.Save Forbid   mc  1
*.FileMenu.Quit String   s   "~Quit"
)";

// Binds a machine with the display started in the VGA mode and the fonts loaded.
class FramedDisplay {
public:
    bool Start(benchmark::State& state, const char* resources = kFramedResources) {
        machine_ = pc::Machine::create(display_, {});
        if (!machine_) {
            state.SkipWithError("no machine");
            return false;
        }
        mostrel::PcBind(machine_.get());
        mostrel::ResourceTables tables;
        std::string error;
        if (!tools::CompileResources(resources, tables, error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        mostrel::ResourcesInstall(std::move(tables));
        mostrel::RsrCacheReset();
        if (!mostrel::DisplayOpen(FENOLUX_FONTS_TBL)) {
            state.SkipWithError("no display");
            return false;
        }
        return true;
    }
    ~FramedDisplay() {
        mostrel::DisplayClose(1);
        mostrel::PcBind(nullptr);
    }

private:
    host::HeadlessDisplay display_;
    std::unique_ptr<pc::Machine> machine_;
};

} // namespace bench_mostrel
