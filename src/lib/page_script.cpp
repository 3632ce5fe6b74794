#include "page_script.hpp"

#include "invoke_core.hpp"

namespace brevolan {

std::string invoke_script(std::string_view post_setup) {
    std::string script = "(() => {\n";
    script += post_setup;
    script += "\nconst invoke = ";
    script += kInvokeCore;
    script += "(post);\n"
              "Object.defineProperty(window, \"brevolanHost\", {\n"
              "  value: Object.freeze({ invoke }), writable: false, configurable: false, enumerable: false });\n"
              "})();";
    return script;
}

}  // namespace brevolan
