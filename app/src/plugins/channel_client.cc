/*
 * Turns the messenger's callback-style method calls into futures. invoke heap-allocates a
 * Completer and passes it as the callback data; onAnswer completes it with the result or a
 * ChannelError and then deletes it. Answers come back as shared GVariant references that unref
 * when the last holder goes. The default messenger sits in a static slot, set by the host and read
 * with a check.
 */
#include "app/src/plugins/channel_client.h"

#include <utility>

namespace torvane::app::plugins {

namespace {

TorvaneMessenger*& defaultMessengerSlot() {
  static TorvaneMessenger* messenger = nullptr;
  return messenger;
}

// Deletes the completer after completing it, so each invoke relies on exactly one answer.
void onAnswer(GVariant* result, const gchar* errorCode, const gchar* errorMessage, gpointer data) {
  auto* completer = static_cast<async::Completer<VariantRef>*>(data);
  if (errorCode != nullptr) {
    completer->completeError(std::make_exception_ptr(
        ChannelError(errorCode, errorMessage != nullptr ? errorMessage : "")));
  } else {
    // Takes its own reference so the answer outlives the callback's value; a null result completes
    // with an empty reference.
    completer->complete(result != nullptr ? adoptVariant(g_variant_ref(result)) : VariantRef());
  }
  delete completer;
}

}  // namespace

VariantRef adoptVariant(GVariant* value) {
  if (value == nullptr) return {};
  // ref_sink takes over a floating reference or adds one otherwise; the deleter drops it.
  return VariantRef(g_variant_ref_sink(value), g_variant_unref);
}

ChannelError::ChannelError(std::string code, std::string message)
    : code_(std::move(code)), message_(std::move(message)) {}

std::string ChannelError::printed() const {
  return "ChannelError(" + code_ + ", " + message_ + ")";
}

// Holds its own reference to the messenger, released when the last copy of the client goes.
ChannelClient::ChannelClient(TorvaneMessenger* messenger, std::string channel)
    : messenger_(TORVANE_MESSENGER(g_object_ref(messenger)), g_object_unref),
      channel_(std::move(channel)) {}

async::Future<VariantRef> ChannelClient::invoke(const std::string& method, GVariant* args) const {
  auto* completer = new async::Completer<VariantRef>();
  // The future is taken before the call, because onAnswer deletes the completer.
  async::Future<VariantRef> answer = completer->future();
  torvane_messenger_invoke(messenger_.get(), channel_.c_str(), method.c_str(), args, onAnswer,
                           completer);
  return answer;
}

// Stores the pointer without taking a reference.
void setDefaultMessenger(TorvaneMessenger* messenger) {
  defaultMessengerSlot() = messenger;
}

TorvaneMessenger* defaultMessenger() {
  TorvaneMessenger* messenger = defaultMessengerSlot();
  if (messenger == nullptr) throw async::StateError("no messenger has been set up yet");
  return messenger;
}

}  // namespace torvane::app::plugins
