#include "core/SecretSettings.h"

#include "core/ConfigKeys.h"

bool isSecretSetting(const std::string& key) {
    static const char* const secrets[] = {ConfigKey::config_secret_key, ConfigKey::social_net_FaceBookToken,
                                          ConfigKey::social_net_TwitterToken, ConfigKey::social_net_TwitterSecret,
                                          ConfigKey::social_net_PushToken,
                                          ConfigKey::social_net_facebook_client_secret};
    for (const char* secret : secrets)
        if (key == secret) return true;
    return key.compare(0, std::char_traits<char>::length(ConfigKey::social_net_cloud_sas_prefix),
                       ConfigKey::social_net_cloud_sas_prefix) == 0;
}
