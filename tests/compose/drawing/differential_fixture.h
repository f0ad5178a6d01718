// The differential test's fixture files, built into the program so that every build finds them
// without a path: the scene description, and the picture that the real GDI drew from it.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_DIFFERENTIAL_FIXTURE_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_DIFFERENTIAL_FIXTURE_H

#include <string>

namespace korvane::av::testing {

// The bytes of data/differential_scene.txt.
std::string DifferentialSceneText();
// The bytes of data/differential_expected.ppm.
std::string DifferentialExpectedPpm();

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_DIFFERENTIAL_FIXTURE_H
