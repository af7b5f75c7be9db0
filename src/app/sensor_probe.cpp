/*
 * Asks the sensor at the port for its identity and then puts back the two register elements the
 * reads overwrite.
 */
#include "sensor_probe.h"

SensorProbe ProbeSensor(TSSICom& link, bool withFirmwareVersion)
{
    const TSSICom::DataElement firmwareVersion = link.Parameter.FirmwareVersion;
    const TSSICom::DataElement factoryNumber = link.Parameter.FactoryNumber;
    SensorProbe probe;
    // A failed firmware read skips the factory number read.
    probe.answers = (!withFirmwareVersion || link.ReadFirmwareVersion()) && link.ReadFactoryNumber();
    probe.factoryNumber = link.Parameter.FactoryNumber.Reply;
    link.Parameter.FirmwareVersion = firmwareVersion;
    link.Parameter.FactoryNumber = factoryNumber;
    return probe;
}

bool SameSensorAnswers(TSSICom& link, const std::string& factoryNumber)
{
    const SensorProbe probe = ProbeSensor(link, false);
    return probe.answers && probe.factoryNumber == factoryNumber;
}
