/*
 * Tests three mapping functions behind the tunnel manager's look: tunnelStatusLook turns a
 * TunnelState into a badge text, icon name and tone, latencyTone turns a latency in milliseconds
 * into a tone, and tunnelErrorMessage turns an error code into a sentence in the active language.
 * Each suite is value-parameterised. A plain case struct holds the inputs and the expected
 * outputs, a PrintTo overload names the row in failure output, and one TEST_P passes GetParam()
 * through the function. The error-message suite changes the process-wide active language, so its
 * fixture restores the source language when each test ends.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/src/features/tunnel_manager/tunnel_error_message.h"
#include "app/src/features/tunnel_manager/tunnel_look.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::tunnel_manager {
namespace {

// errorMessage is optional because, for the same connected status, the look differs between having
// no text at all and having any text.
struct StatusCase {
  state::TunnelStatus status;
  std::optional<std::string> errorMessage;
  std::string badge;
  std::string icon;
  ui::Tone tone;
};

// gtest finds this overload by argument lookup and uses it to name the row. It prints only whether
// error text is present, not the text, which is enough to tell the two connected rows apart.
void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << c.status << (c.errorMessage ? " with error text" : "");
}

class TunnelStatusClass : public ::testing::TestWithParam<StatusCase> {};

// Every other field of the state is left at its default, so the expected look must come from the
// status and the error text alone.
TEST_P(TunnelStatusClass, FollowsTheStatusAndTheErrorText) {
  state::TunnelState state;
  state.status = GetParam().status;
  state.errorMessage = GetParam().errorMessage;
  const TunnelStatusLook look = tunnelStatusLook(state);
  EXPECT_EQ(look.badgeText, GetParam().badge);
  EXPECT_EQ(look.iconName, GetParam().icon);
  EXPECT_EQ(look.tone, GetParam().tone);
}

// reconnecting and error keep their own badge whatever the text says. Connected is "Healthy" only
// with no text. Connected with any text falls back to the same neutral question icon as
// connecting, with a badge that is just the status's own name.
INSTANTIATE_TEST_SUITE_P(
    Statuses, TunnelStatusClass,
    ::testing::Values(StatusCase{state::TunnelStatus::reconnecting, "Reconnecting (attempt 1/5)...",
                                 "Reconnecting", "view-refresh-symbolic", ui::Tone::warning},
                      StatusCase{state::TunnelStatus::error, "boom", "Error",
                                 "dialog-error-symbolic", ui::Tone::error},
                      StatusCase{state::TunnelStatus::connected, std::nullopt, "Healthy",
                                 "object-select-symbolic", ui::Tone::success},
                      StatusCase{state::TunnelStatus::connected, "slow health check", "connected",
                                 "dialog-question-symbolic", ui::Tone::neutral},
                      StatusCase{state::TunnelStatus::connecting, std::nullopt, "connecting",
                                 "dialog-question-symbolic", ui::Tone::neutral}));

struct LatencyCase {
  std::int64_t ms;
  ui::Tone tone;
};

void PrintTo(const LatencyCase& c, std::ostream* os) {
  *os << c.ms << "ms";
}

class LatencyTone : public ::testing::TestWithParam<LatencyCase> {};

// Two cut-offs give three bands: under 50 is success, 50 up to 199 is warning, and 200 or more is
// error. The rows sit on each side of each cut-off: 49 and 50, then 199 and 200.
TEST_P(LatencyTone, ChangesAtFiftyAndTwoHundred) {
  EXPECT_EQ(latencyTone(GetParam().ms), GetParam().tone);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LatencyTone,
                         ::testing::Values(LatencyCase{0, ui::Tone::success},
                                           LatencyCase{49, ui::Tone::success},
                                           LatencyCase{50, ui::Tone::warning},
                                           LatencyCase{199, ui::Tone::warning},
                                           LatencyCase{200, ui::Tone::error}));

struct ErrorCase {
  std::string code;
  std::string english;
  std::string spanish;
};

// An empty code prints as "empty" so the failing row still has a visible name.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << (c.code.empty() ? "empty" : c.code);
}

class TunnelErrorMessage : public ::testing::TestWithParam<ErrorCase> {
 protected:
  // The destructor runs even after a failed expectation, so a test that stopped while set to "es"
  // does not leave later tests reading Spanish.
  ~TunnelErrorMessage() override { ui::setActiveLanguage(ui::kSourceLanguage); }
};

TEST_P(TunnelErrorMessage, ExplainsTheKindInBothLanguages) {
  // The language is set explicitly, rather than relying on the default, so the English check does
  // not depend on which test ran before.
  ui::setActiveLanguage(ui::kSourceLanguage);
  EXPECT_EQ(tunnelErrorMessage(GetParam().code), GetParam().english);
  ui::setActiveLanguage("es");
  EXPECT_EQ(tunnelErrorMessage(GetParam().code), GetParam().spanish);
}

// These are the fallback sentences shared by every row whose code is not recognised.
const char* const kGenericEn = "The tunnel could not be established.";
const char* const kGenericEs = "No se pudo establecer el túnel.";

// Each known code has its own sentence in both languages. The empty code, the upper-case
// "FIREWALL_BLOCKED" and the unlisted "timeout" all get the generic text, so matching is exact and
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TunnelErrorMessage,
    ::testing::Values(
        ErrorCase{"not_authenticated", "Not signed in to Google Cloud. Run 'gcloud auth login'.",
                  "No hay sesión iniciada en Google Cloud. Ejecute 'gcloud auth login'."},
        ErrorCase{"permission_denied",
                  "Permission denied. The account needs the IAP-secured Tunnel User role.",
                  "Permiso denegado. La cuenta necesita el rol de usuario de túnel protegido por "
                  "IAP."},
        ErrorCase{"instance_not_found", "The instance no longer exists in this project and zone.",
                  "La instancia ya no existe en este proyecto y zona."},
        ErrorCase{"instance_not_running", "The instance is not running.",
                  "La instancia no está en ejecución."},
        ErrorCase{"firewall_blocked",
                  "The VM did not accept IAP's connection to this port: nothing may listen on it, "
                  "or a firewall rule may keep IAP out (allow ingress from 35.235.240.0/20).",
                  "La VM no aceptó la conexión de IAP a este puerto: puede que nada escuche en "
                  "él, o que una regla de firewall impida el paso a IAP (permita el tráfico de "
                  "entrada desde 35.235.240.0/20)."},
        ErrorCase{"relay_unreachable",
                  "Could not reach the IAP relay. Check the network or proxy settings.",
                  "No se pudo contactar con el relay de IAP. Compruebe la red o la configuración "
                  "del proxy."},
        ErrorCase{"protocol_error", "Unexpected response from the IAP relay.",
                  "Respuesta inesperada del relay de IAP."},
        ErrorCase{"local_port_unavailable", "No local port available for the tunnel.",
                  "No hay ningún puerto local disponible para el túnel."},
        ErrorCase{"", kGenericEn, kGenericEs},
        ErrorCase{"FIREWALL_BLOCKED", kGenericEn, kGenericEs},
        ErrorCase{"timeout", kGenericEn, kGenericEs}));

}  // namespace
}  // namespace torvane::app::features::tunnel_manager
