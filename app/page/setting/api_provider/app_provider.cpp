/*
 * Posts an error report as a JSON object of platform name and redacted text, and hands back
 * HttpApi's reply; redaction comes before the conversion to UTF-8, while the text is still a
 * QString.
 */
#include "app_provider.h"

#include "device_info.h" // plugins/registry: kTarvoPlatformName, DeviceInfo::read()
#include "http_api.h"
#include "utils/redaction.h"

QCoro::Task<ApiReply> AppProvider::appError(QString error) {
    const nlohmann::ordered_json body = {{"platform", kTarvoPlatformName}, {"error", redactSecrets(error).toStdString()}};
    return HttpApi::request(QStringLiteral("/app/error"),
                            HttpApiOptions()
                                .post()
                                .withData(RequestBody::fromJson(body))
                                .withContentType(QStringLiteral("application/json")));
}
