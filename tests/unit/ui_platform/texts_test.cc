/*
 * Tests for tr, which returns its first (English) argument unless the process-wide Spanish flag
 * set by setSpanishActive is on. The fixture's destructor turns the flag off, so each test starts
 * in English whatever it switched on.
 */
#include <gtest/gtest.h>

#include "platform/ui/texts.h"

namespace torvane::ui {
namespace {

class TextsTest : public ::testing::Test {
 protected:
  // The flag outlives the test object, so it is reset here even when an assertion ends the test
  // early.
  ~TextsTest() override { setSpanishActive(false); }
};

TEST_F(TextsTest, EnglishUnlessSpanishIsActive) {
  EXPECT_FALSE(spanishActive());
  EXPECT_EQ(tr("Clear History", "Borrar historial"), "Clear History");
  setSpanishActive(true);
  EXPECT_EQ(tr("Clear History", "Borrar historial"), "Borrar historial");
  setSpanishActive(false);
  EXPECT_EQ(tr("Clear History", "Borrar historial"), "Clear History");
}

TEST_F(TextsTest, TextsStayUtf8Unchanged) {
  setSpanishActive(true);
  EXPECT_EQ(tr("Exporting logs…", "Exportando registros…"), "Exportando registros…");
  // With Spanish active the English argument is not used, even when it is empty.
  EXPECT_EQ(tr("", "¿Confirma?"), "¿Confirma?");
}

}  // namespace
}  // namespace torvane::ui
