// The sync page: one shared document with the maps "boxDataMap" (item uuid ->
// gzip text of the item's JSON) and "statusMap" (status entries), kept in
// step with the sync service over a Yjs websocket. The app drives it through
// window.syncInterface and hears about changes through the handler
// window.tarvo_handler, which the app injects before this script runs.
import * as Y from 'yjs'
import { WebsocketProvider } from 'y-websocket'

let doc = null
let provider = null
let room = null
let serviceUrl = null

function post (message) {
  const handler = window.tarvo_handler
  if (typeof handler === 'function') handler(message)
}

function boxDataMap () { return doc ? doc.getMap('boxDataMap') : null }
function statusMap () { return doc ? doc.getMap('statusMap') : null }

// Changes are reported once the whole document has arrived; before that the
// full load that follows covers what came from the service. Changes this page
// made itself are always reported, so the app can tell its own echoes apart.
function shouldReport (event) {
  return event.transaction.local || (provider !== null && provider.synced)
}

function watch (newDoc) {
  newDoc.getMap('boxDataMap').observe(event => {
    if (!shouldReport(event)) return
    post({
      type: 'syncUpdate',
      table: 'boxDataMap',
      isFirst: false,
      transaction: Array.from(event.keysChanged)
    })
  })
  newDoc.getMap('statusMap').observe(event => {
    if (!shouldReport(event)) return
    post({ type: 'syncUpdate', table: 'statusMap', isFirst: false })
  })
}

function init (options) {
  const opts = options || {}
  const nextRoom = String(opts.document || '')
  const nextUrl = String(opts.url || '')
  if (!nextRoom || !nextUrl) throw new Error('sync init needs a document and a url')
  if (provider) {
    provider.destroy()
    provider = null
  }
  // Another document (another account) never shares state with the last one.
  if (!doc || room !== nextRoom || serviceUrl !== nextUrl) {
    if (doc) doc.destroy()
    doc = new Y.Doc()
    watch(doc)
  }
  room = nextRoom
  serviceUrl = nextUrl
  const created = new WebsocketProvider(nextUrl, nextRoom, doc, {
    params: { token: String(opts.token || ''), deviceUuid: String(opts.deviceUuid || '') },
    disableBc: true
  })
  created.on('sync', isSynced => {
    if (!isSynced || provider !== created) return
    post({ type: 'syncUpdate', table: 'boxDataMap', isFirst: true })
    post({ type: 'syncUpdate', table: 'statusMap', isFirst: true })
  })
  provider = created
  return true
}

function mapToJson (map) {
  return map ? JSON.stringify(map.toJSON()) : null
}

window.Y = Y
window.getProvider = () => provider
window.syncInterface = {
  init,
  isConnected: () => provider !== null && provider.wsconnected === true,
  boxDataMap: {
    setMany (values) {
      const map = boxDataMap()
      if (!map || values === null || typeof values !== 'object') return false
      doc.transact(() => {
        for (const [key, value] of Object.entries(values)) {
          if (typeof value === 'string') map.set(key, value)
        }
      })
      return true
    },
    get (key) {
      const map = boxDataMap()
      const value = map ? map.get(String(key)) : undefined
      return typeof value === 'string' ? value : null
    },
    // The values of many keys at once, as the JSON text of an array in key
    // order (null where there is no text), so a large change is read in a
    // few calls instead of one call per key.
    getMany (keys) {
      const map = boxDataMap()
      const list = Array.isArray(keys) ? keys : []
      return JSON.stringify(list.map(key => {
        const value = map ? map.get(String(key)) : undefined
        return typeof value === 'string' ? value : null
      }))
    },
    toJson: () => mapToJson(boxDataMap()),
    clear () {
      const map = boxDataMap()
      if (!map) return false
      doc.transact(() => {
        for (const key of Array.from(map.keys())) map.delete(key)
      })
      return true
    }
  },
  statusMap: {
    toJson: () => mapToJson(statusMap()),
    delete (key) {
      const map = statusMap()
      if (!map) return false
      map.delete(String(key))
      return true
    }
  }
}
