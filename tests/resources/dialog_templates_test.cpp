// Every dialog template of the programs gives its controls their room at today's fonts: a
// test row per template, so that each template a change brings is checked as it comes.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "resources/nb_resources.h"
#include "resources/ov_resources.h"
#include "tests/support/dialog_layout.h"
#include "wsys/printsetup.h"

namespace ov::test {
namespace {

struct ProgramTemplates {
    const char* program;
    std::vector<wsys::DialogTemplate> (*templates)();
};

// Each program's resources join this list.
const ProgramTemplates kPrograms[] = {
    {"ov", SchedulerDialogTemplates},
    {"ovnb", ovnb::NotebookDialogTemplates},
    {"wsys", [] { return std::vector<wsys::DialogTemplate>{wsys::PrinterSetupTemplate()}; }},
};

struct TemplateRow {
    std::string program;
    wsys::DialogTemplate dialog;
};

std::vector<TemplateRow> EveryTemplate() {
    std::vector<TemplateRow> rows;
    for (const ProgramTemplates& program : kPrograms) {
        for (const wsys::DialogTemplate& dialog : program.templates())
            rows.push_back(TemplateRow{program.program, dialog});
    }
    return rows;
}

void PrintTo(const TemplateRow& row, std::ostream* out) {
    *out << row.program << " " << row.dialog.name;
}

class DialogTemplateTest : public testing::TestWithParam<TemplateRow> {};

TEST_P(DialogTemplateTest, GivesEveryControlItsRoom) {
    const std::vector<std::string> problems = DialogLayoutProblems(GetParam().dialog);
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(Resources, DialogTemplateTest, testing::ValuesIn(EveryTemplate()),
                         [](const testing::TestParamInfo<TemplateRow>& row) {
                             std::string name = row.param.program + "_" + row.param.dialog.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace ov::test
