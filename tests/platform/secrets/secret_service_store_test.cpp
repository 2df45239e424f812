// SecretServiceStore against the desktop's real Secret Service. Runs only where one answers on the
// D-Bus session bus, for example:
//   dbus-run-session -- sh -c 'echo pw | gnome-keyring-daemon --unlock --components=secrets; platform_tests'
// and is skipped, saying why, everywhere else.
#include "platform/secrets/libsecret/secret_service_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace brimvale::platform {
namespace {

std::string uniqueProfile(const std::string& what) {
    return "brimvale-test-" + what + "-" + std::to_string(::getpid());
}

class SecretServiceLive : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SecretServiceStore(uniqueProfile("probe")).available())
            GTEST_SKIP() << "no Secret Service answers on the D-Bus session bus (none is running, or "
                            "DBUS_SESSION_BUS_ADDRESS is unset)";
    }
};

TEST_F(SecretServiceLive, AWrittenSecretIsReadBackReplacedAndErased) {
    SecretServiceStore store(uniqueProfile("one"));
    ASSERT_TRUE(store.write("password", "first pw"));
    EXPECT_EQ(store.read("password").value_or("<none>"), "first pw");
    ASSERT_TRUE(store.write("password", "second pw"));
    EXPECT_EQ(store.read("password").value_or("<none>"), "second pw");
    // A fresh store on the same profile (the next start of the game) finds it.
    EXPECT_EQ(SecretServiceStore(uniqueProfile("one")).read("password").value_or("<none>"), "second pw");
    store.erase("password");
    EXPECT_FALSE(store.read("password").has_value());
    store.erase("password");  // erasing what is not there is no error
}

TEST_F(SecretServiceLive, ProfilesAndNamesKeepTheirSecretsApart) {
    SecretServiceStore ann(uniqueProfile("ann")), bob(uniqueProfile("bob"));
    ASSERT_TRUE(ann.write("password", "ann's"));
    ASSERT_TRUE(ann.write("token", "ann's token"));
    EXPECT_FALSE(bob.read("password").has_value());
    ann.erase("token");
    EXPECT_EQ(ann.read("password").value_or("<none>"), "ann's");
    ann.erase("password");
}

}  // namespace
}  // namespace brimvale::platform
