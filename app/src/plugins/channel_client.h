// Calls the methods of one named message channel and hands back their answers as futures.
#pragma once

#include <glib.h>

#include <memory>
#include <string>

#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "torvane/engine/messenger.h"

namespace torvane::app::plugins {

// A channel method's answer: a shared GVariant reference, empty when the method gave no value.
using VariantRef = std::shared_ptr<GVariant>;

// Takes over a reference (a floating one is sunk); NULL gives an empty reference.
VariantRef adoptVariant(GVariant* value);

// The failure of a channel method, with the error code and message the handler answered.
class ChannelError : public async::Failure {
 public:
  ChannelError(std::string code, std::string message);
  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  // "ChannelError(" + code + ", " + message + ")"
  std::string printed() const override;

 private:
  std::string code_;
  std::string message_;
};

class ChannelClient {
 public:
  ChannelClient(TorvaneMessenger* messenger, std::string channel);

  const std::string& channel() const { return channel_; }

  // `args` may be NULL; a floating one is sunk. The future completes in a later main-loop turn,
  // with a ChannelError when the method failed.
  async::Future<VariantRef> invoke(const std::string& method, GVariant* args = nullptr) const;

 private:
  std::shared_ptr<TorvaneMessenger> messenger_;
  std::string channel_;
};

// The messenger the application's services talk through, set once the host hands it over.
void setDefaultMessenger(TorvaneMessenger* messenger);
// Fails with a StateError before setDefaultMessenger.
TorvaneMessenger* defaultMessenger();

}  // namespace torvane::app::plugins
